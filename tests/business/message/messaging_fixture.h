#pragma once

#include "business/message/message_biz.h"
#include "business/message/message_events.h"
#include "business/message/message_store.h"
#include "business/records/chat.h"
#include "tests/support/platform/platform.h"
#include "tests/support/platform/web_events.h"
#include "tests/support/test.h"

using sandbox::kColleague;
using sandbox::kEmployee;
using Texts = std::vector<std::string>;

/// The employee's client, with a colleague and a group that exist only in the sandbox.
class Messaging : public testing::Test {
protected:
    ~Messaging() override {
        drain();
        platform.signOut();
    }

    /// Returns when all that was queued before has been done.
    void drain() {
        // The queue drops its tasks between two users, so wait for the task's end and not for its running.
        auto token = std::make_shared<int>();
        const std::weak_ptr<int> alive = token;
        biz.post([token = std::move(token)] {});
        EXPECT_EVENTUALLY(alive.expired());
    }

    void signIn(const std::string& uid = kEmployee) {
        const size_t before = events.count(MessageEvent::kSyncFinished);
        platform.signIn(uid);
        // A user's first directory brings a second synchronisation.
        const size_t expected = before + (seen_.insert(uid).second ? 2 : 1);
        EXPECT_EVENTUALLY(events.count("contact.user.syncfinish") >= seen_.size());
        EXPECT_EVENTUALLY(events.count(MessageEvent::kSyncFinished) >= expected);
        drain();
    }

    /// Without a logout, which could cut a call off and so hold the queue until that times out.
    void signInAgain() {
        drain();
        signIn();
    }

    sandbox::Chat& onServer(const std::string& chatId) {
        return chatId == group ? platform.world()->groupChat(groupId)
                               : platform.world()->singleChat(kEmployee, chatId.substr(1));
    }

    /// From the colleague, without a push.
    sandbox::Message arriveUnseen(const std::string& chatId, const std::string& text, int type = 1,
                                  const std::string& extra = {}) {
        const auto world = platform.world();
        sandbox::Message message = sandbox::textMessage(*world, kColleague, text);
        auto body = Lorq::unpack<KVNS::ChatMsgBody>(message.content).value();
        body.type = type;
        body.extdata = extra;
        message.content = Lorq::pack(body);
        return world->store(onServer(chatId), message);
    }

    /// Pushes the records, and waits until the client has confirmed and applied them.
    void push(const std::string& chatId, const std::vector<sandbox::Message>& records) {
        const size_t before = platform.rpc().calls("sendMsg").size();
        for (const sandbox::Message& record : records)
            platform.switchboard()->push(kEmployee, chatId == group ? groupId : 0, record);
        EXPECT_EVENTUALLY(platform.rpc().calls("sendMsg").size() >= before + records.size());
        drain();
    }

    int64_t receive(const std::string& chatId, const std::string& text, int type = 1, const std::string& extra = {}) {
        const sandbox::Message message = arriveUnseen(chatId, text, type, extra);
        push(chatId, {message});
        return message.id;
    }

    static TQMessage outgoing(const std::string& chatId, const std::string& text) {
        TQMessage message;
        message.chatId = chatId;
        message.content = text;
        return message;
    }

    static Texts textsOf(const std::vector<TQUIMessage>& messages) {
        Texts texts;
        for (const TQUIMessage& message : messages)
            texts.push_back(message.content);
        return texts;
    }

    Texts history(const std::string& chatId) {
        return textsOf(biz.SearchMessagesByCondition({.chatId = chatId, .count = 10000, .onlyLocalMsg = true}).items);
    }

    static KVNDB::TqChatInfo chat(const std::string& chatId) { return *CIMMessageBiz::GetDbChatInfo(chatId); }

    test::WebEvents events;
    test::Platform platform;
    CIMMessageBiz& biz = *CIMMessageBiz::instance();
    const int64_t groupId = platform.world()->createGroup("Team", {kColleague, kEmployee, sandbox::kAdministrator}).id;
    const std::string group = groupChatId(groupId);
    const std::string single = std::string("u") + kColleague;

private:
    std::set<std::string> seen_;
};
