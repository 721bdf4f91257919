// Two clients, each a process with a home of its own, that talk to each other through the sandbox.

#include "business/message/message_events.h"
#include "business/message/message_types.h"
#include "sandbox/server/sandbox.h"
#include "sandbox/server/world/generator.h"
#include "tests/support/child_process.h"
#include "tests/support/home.h"
#include "tests/support/test.h"

#include <QFileInfo>

#include <random>
#include <set>

using namespace MessageEvent;
using nlohmann::json;
using sandbox::RpcFault;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// Drives the program chat_client.
class Client {
public:
    Client(sandbox::Sandbox& server, std::string uid) : uid(std::move(uid)), server_(server) {
        server.configureClient(QFileInfo(program_).path());
        restart();
    }

    /// The running process, if any, gets no chance to tidy up.
    void kill() {
        if (process_) {
            process_->kill();
            process_->waitForFinished();
        }
    }

    void restart() {
        kill();
        const std::string mobile = server_.world()->accounts.at(uid).mobile;
        const std::string token = server_.world()->issueToken(uid);
        process_.emplace(program_, QStringList{uid.c_str(), mobile.c_str(), token.c_str()}, home_.environment());
        EXPECT_EQ(event(kSyncFinished)["success"], true);
    }

    void begin(const char* method, const json& params, const char* module = "chat") {
        write({{"module", module}, {"method", method}, {"params", params}});
    }
    json result() {
        const std::string line = process_->nextLine().toStdString();
        if (!json::accept(line))
            throw std::runtime_error("no answer: " + line + "; its errors are above");
        return json::parse(line);
    }
    json call(const char* method, const json& params = json::object(), const char* module = "chat") {
        begin(method, params, module);
        return result();
    }
    json event(const char* name) {
        write({{"event", name}});
        return result();
    }

    void beginSend(const std::string& chatId, const std::string& text) {
        begin("sendMessage",
              {{"chatId", chatId}, {"needFeedBack", true}, {"message", {{"type", 1}, {"message", text}}}});
    }
    /// Gives the message's id.
    json send(const std::string& chatId, const std::string& text) {
        beginSend(chatId, text);
        return result()["data"]["msgId"];
    }

    json messages(const std::string& chatId) {
        return call("getMessageListByChatId",
                    {{"chatId", chatId}, {"count", 10000}, {"onlyLocalMsg", true}})["data"]["msgList"];
    }
    std::vector<std::string> texts(const std::string& chatId, int state = MsgState::kSent) {
        std::vector<std::string> texts;
        for (const json& message : messages(chatId)) {
            if (message["msgState"] == state)
                texts.push_back(message["content"]);
        }
        return texts;
    }
    json chat(const std::string& chatId) { return call("getChatInfo", {{"chatId", chatId}}); }

    const std::string uid;

private:
    void write(const json& order) {
        process_->write(QByteArray::fromStdString(order.dump() + '\n'));
        process_->waitForBytesWritten();
    }

    sandbox::Sandbox& server_;
    const test::Home home_;
    const QString program_ = home_.install("chat_client");
    std::optional<test::ChildProcess> process_;
};

class Conversation : public testing::Test {
protected:
    sandbox::Chat& singleChat() { return server.world()->singleChat(ann.uid, bob.uid); }

    /// Ann writes three messages; Bob reads one, she revokes one, and he deletes one, keeps one and clears the rest.
    void converse(sandbox::Chat& onServer, const std::string& anns, const std::string& bobs, int readers) {
        const auto expectUnread = [&](int count) {
            EXPECT_EQ(bob.chat(bobs)["unreadMsgCount"], count);
            EXPECT_EQ((server.world(), onServer.unreadCount(bob.uid)), count);
            EXPECT_EQ(ann.chat(anns)["unreadMsgCount"], 0);
        };
        std::vector<json> ids;
        for (const char* text : {"one", "two", "three"}) {
            ids.push_back(ann.send(anns, text));
            // One that a first login's second synchronisation has fetched raises no event.
            ASSERT_EVENTUALLY(bob.chat(bobs)["lastMsgSummary"] == text);
        }
        expectUnread(3);

        EXPECT_EQ(bob.call("sendAck", {{"chatId", bobs}, {"msgId", ids[0]}})["result"], true);
        EXPECT_EQ(ann.event(kReadAck)["msgId"], ids[0]);
        EXPECT_EQ(ann.messages(anns)[0]["unreadCount"], readers - 1);
        EXPECT_EQ(ann.messages(anns)[0]["hasAcked"], readers == 1);

        EXPECT_EQ(ann.call("revokeMessage", {{"chatId", anns}, {"msgId", ids[1]}})["result"], true);
        EXPECT_EQ(bob.event(kRevoked)["msgList"][0]["msgId"], ids[1]);
        EXPECT_THAT(ann.texts(anns), ElementsAre("one", "你撤回了一条消息", "three"));
        expectUnread(2);

        EXPECT_EQ(bob.call("deleteMessage", {{"chatId", bobs}, {"msgId", ids[2]}})["result"], true);
        EXPECT_THAT(bob.texts(bobs), ElementsAre("one", "李娜撤回了一条消息"));
        expectUnread(1);

        const json kept = bob.call("addCollect", {{"chatId", bobs}, {"msgIds", {ids[0]}}});
        const json favourites = jsonParse(bob.call("getCollectionList")["data"].get<std::string>());
        EXPECT_EQ(favourites["collectionList"][0]["cid"], kept["uniqueId"]);
        EXPECT_EQ(bob.call("deleteCollect", {{"collectids", {kept["uniqueId"]}}})["retcode"], true);

        EXPECT_EQ(bob.call("clearChatMessages", {{"chatId", bobs}})["result"], true);
        expectUnread(0);
        bob.restart();
        EXPECT_THAT(bob.texts(bobs), IsEmpty());
        EXPECT_EQ(ann.texts(anns).size(), 3u);
    }

    /// Each side has what the server accepted, once and in order, and shows its other messages as failed.
    void expectSettled(size_t sentByEach) {
        std::vector<std::string> accepted;
        std::map<std::string, size_t> acceptedOf;
        for (const auto& [id, message] : singleChat().messages) {
            accepted.push_back(Lorq::unpack<KVNS::ChatMsgBody>(message.content)->content);
            ++acceptedOf[message.fromId];
        }
        for (const auto& [client, chatId] : {std::pair(&ann, withBob), std::pair(&bob, withAnn)}) {
            EXPECT_EQ(client->texts(chatId), accepted);
            EXPECT_EQ(client->texts(chatId, MsgState::kFailed).size(), sentByEach - acceptedOf[client->uid]);
            EXPECT_EQ(client->chat(chatId)["unreadMsgCount"], singleChat().unreadCount(client->uid));
        }
    }

    sandbox::Sandbox server;
    const int64_t groupId =
        server.world()->createGroup("Team", {sandbox::kAdministrator, sandbox::kEmployee, sandbox::kColleague}).id;
    const std::string group = groupChatId(groupId);
    Client ann{server, sandbox::kEmployee};
    Client bob{server, sandbox::kColleague};
    const std::string withAnn = 'u' + ann.uid;
    const std::string withBob = 'u' + bob.uid;
};

TEST_F(Conversation, InASingleChat) {
    converse(singleChat(), withBob, withAnn, 1);
}

TEST_F(Conversation, AGroupIsCreatedWithoutTheMemberWhomTheServerRefuses) {
    const json members{{{"userId", std::stoll(bob.uid)}, {"userName", "王磊"}}, {{"userId", "404"}}};
    const json answer =
        ann.call("createGroup", {{"groupName", "Crew\n "}, {"orgId", sandbox::kOrganisation}, {"members", members}});
    ASSERT_EQ(answer["retcode"], 0);
    EXPECT_EQ(answer["realUids"], json::array({ann.uid, bob.uid}));

    const std::string chatId = 'g' + answer["groupId"].get<std::string>();
    EXPECT_EQ(ann.chat(chatId)["lastMsgSummary"], "你创建了群聊");
    ASSERT_EVENTUALLY(bob.texts(chatId) == std::vector<std::string>{"李娜创建了群聊"});
    for (Client* client : {&ann, &bob}) {
        const json crew = client->call("getGroupDetail", {{"groupId", answer["groupId"]}});
        EXPECT_EQ(crew["groupName"], "Crew");
        EXPECT_EQ(crew["creatorName"], "李娜");
        EXPECT_EQ(crew["orgId"], "7001");
        EXPECT_EQ(crew["allMemberCount"], 2);
        EXPECT_EQ(crew["avatarUser"][1]["userId"], bob.uid);
    }
}

TEST_F(Conversation, InAGroup) {
    sandbox::Chat& onServer = server.world()->groupChat(groupId);
    converse(onServer, group, group, 2);
}

TEST_F(Conversation, ReactionsReachThoseWhoWereAway) {
    const json masterId = ann.send(group, "lunch?");
    const json shown{{"type", 3},
                     {"userName", "李娜"},
                     {"emojiType", 2},
                     {"emojiText", {{"id", 9}, {"content", "赞"}, {"color", "#f00"}}}};
    const auto react = [&](const char* gif, bool add) {
        json message = shown;
        message.update({{"masterId", masterId}, {"gifName", gif}, {"bAdd", add}});
        EXPECT_EQ(ann.call("sendReplyEmojiMsg", {{"groupId", groupId}, {"message", message}})["retcode"], 0);
    };
    bob.kill();
    react("missed", true);
    react("withdrawn", true);
    bob.restart();
    react("withdrawn", false);
    EXPECT_EQ(bob.event(kReaction)["bAdd"], false);

    std::set<json> numbers;
    for (Client* client : {&ann, &bob}) {
        json standing = client->call("getReplyEmojiMsgList", {{"groupId", groupId}})["data"]["msgList"];
        EXPECT_EQ(standing.size(), 1u);
        EXPECT_EQ(standing[0]["gifName"], "missed");
        EXPECT_EQ(standing[0]["masterId"], masterId);
        for (const auto& [key, value] : shown.items())
            EXPECT_EQ(standing[0][key], value) << key;
        numbers.insert(standing[0]["seqId"]);
    }
    // The sender's number, kept by its sender and by the one who fetched it.
    EXPECT_EQ(numbers.size(), 1u);
    EXPECT_NE(*numbers.begin(), "0");
}

TEST_F(Conversation, GoesOnAfterARestart) {
    bob.send(withAnn, "before the restart");
    bob.call("saveChatDraft", {{"chatId", withAnn}, {"draftContentText", "half a thought"}});
    bob.kill();
    ann.send(withBob, "away 1");
    ann.send(withBob, "away 2");
    bob.restart();

    EXPECT_THAT(bob.texts(withAnn), ElementsAre("before the restart", "away 1", "away 2"));
    EXPECT_EQ(bob.chat(withAnn)["draft"], "half a thought");
    EXPECT_EQ(bob.chat(withAnn)["unreadMsgCount"], 2);
    json found = bob.call("globalSearch", {{"keyword", "restart"}, {"type", {"chatRecord"}}}, "search");
    EXPECT_EQ(found["chatRecord"]["dataList"][0]["messageList"][0]["content"], "before the restart");
}

TEST_F(Conversation, SurvivesBeingKilledMidSend) {
    server.rpc().intercept([](const sandbox::RpcCall& call) {
        if (call.payload.find("never arrives") != std::string::npos)
            return RpcFault{.kind = RpcFault::Ignore};
        return call.payload.find("never answered") != std::string::npos ? RpcFault{.delay = std::chrono::minutes(1)}
                                                                        : RpcFault();
    });
    ann.beginSend(withBob, "never arrives");
    bob.beginSend(withAnn, "never answered");
    ASSERT_EVENTUALLY(std::ranges::count_if(server.rpc().calls("sendMsg"), [](const sandbox::RpcCall& call) {
                          return call.payload.find("never") != std::string::npos;
                      }) == 2);
    ann.restart();
    bob.restart();
    expectSettled(1);
}

TEST_F(Conversation, SurvivesRandomCuts) {
    constexpr int kMessages = 1000;
    const auto cuts = std::make_shared<std::atomic<int>>();
    server.rpc().intercept([cuts, random = std::make_shared<std::minstd_rand>(7)](const sandbox::RpcCall&) {
        if ((*random)() % 300 != 0)
            return RpcFault();
        return RpcFault{.kind = ++*cuts % 2 == 0 ? RpcFault::DropBefore : RpcFault::DropAfter};
    });
    for (int number = 0; number < kMessages; ++number) {
        ann.beginSend(withBob, "a" + std::to_string(number));
        bob.beginSend(withAnn, "b" + std::to_string(number));
        ASSERT_TRUE(ann.result().contains("retcode") && bob.result().contains("retcode"));
    }
    server.rpc().intercept(nullptr);
    EXPECT_GT(*cuts, 3);

    ann.restart();
    bob.restart();
    expectSettled(kMessages);
}

} // namespace
