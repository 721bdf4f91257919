// The chat list of 2,000 chats as a page gets it, and of 200, against the same query and the same records in JSON
// without the bridge. Every fourth chat is a group's.

#include "bench/support/comparison.h"
#include "business/message/message_biz.h"
#include "business/message/message_events.h"
#include "business/message/message_tables.h"
#include "business/records/chat.h"
#include "business/records/json_record.h"
#include "tests/support/bridge/test_page.h"
#include "tests/support/isolation.h"
#include "tests/support/platform/platform.h"

#include <QApplication>

#include <unordered_map>

namespace {

constexpr int kManyChats = 2000;
constexpr int kFewChats = 200;
constexpr int kCalls = 10;

void storeChats(int count) {
    for (const auto& chat : chatTable().SelectWhere({}))
        chatTable().DeleteByChatId(chat->chatId);
    for (int number = 1; number <= count; ++number) {
        KVNDB::TqChatInfo chat{.chatId = 'u' + std::to_string(500000 + number),
                               .chatName = "王小明",
                               .lastMsgSummary = "明天上午十点在三楼会议室开会",
                               .modifyTopTime = number * 7919 % kManyChats};
        if (number % 4 == 0) {
            chat.chatId = groupChatId(number);
            chat.isGroupChat = true;
            chat.groupId = number;
            chat.avatarMembers = "1:甲,2:乙,3:丙,4:丁,5:戊";
            if (!groupTable().SelectType(number))
                groupTable().Insert(KVNDB::TqGroup{.groupId = number});
        }
        chatTable().Insert(chat);
    }
}

double listChats(test::TestPage& page, int count) {
    storeChats(count);
    test::Answer answer;
    const double time = bench::milliseconds([&] {
        for (int call = 0; call < kCalls; ++call) {
            const std::string callbackId = page.send("chat", "getSessionList");
            // Without a timer's poll, which would round each call up. The answer may come from another thread,
            // which posts nothing that would wake a wait for events.
            while (page.answers(callbackId).empty()) {
                QCoreApplication::processEvents();
                std::this_thread::yield();
            }
            answer = page.answers(callbackId).front();
        }
    });
    bench::require(std::ssize(answer.json()) == count, "every chat is listed");
    return time / kCalls;
}

double listChatsBarely(int count) {
    storeChats(count);
    std::string text;
    const double time = bench::milliseconds([&] {
        for (int call = 0; call < kCalls; ++call) {
            // The groups in one query, as a list of any length needs: a query for each group chat would be more.
            std::unordered_map<int64_t, KVNDB::Row<KVNDB::TqGroup>> groups;
            for (auto& group : groupTable().SelectWhere({}))
                groups.emplace(group->groupId, std::move(group));
            std::vector<TQChat> chats;
            for (const auto& row :
                 chatTable().SelectWhere({"isHidden=0 order by isTop desc, modifyTopTime desc, lastUpdateTime desc"})) {
                const auto group = row->isGroupChat ? groups.find(row->groupId) : groups.end();
                chats.push_back(
                    CIMMessageBiz::DBChatInfoToTQChat(*row, group != groups.end() ? group->second.get() : nullptr));
            }
            text = JSONHelper::toJsonArrayText(chats);
        }
    });
    bench::require(std::ssize(nlohmann::json::parse(text)) == count, "every chat is listed");
    return time / kCalls;
}

int run(int argc, char** argv) {
    const QApplication application(argc, argv);
    auto& platform = *new test::Platform;
    CIMMessageBiz::instance();
    test::TestPage page;
    page.listen(MessageEvent::kSyncFinished);
    platform.signIn();
    // The first directory brings a second one.
    page.nextEvent(MessageEvent::kSyncFinished);
    page.nextEvent(MessageEvent::kSyncFinished);
    for (const auto& [name, count] :
         {std::pair{"session-list", kManyChats}, std::pair{"session-list/tenth", kFewChats}})
        bench::compare(
            name, 7, [&, count = count] { return listChats(page, count); },
            [count = count] { return listChatsBarely(count); });
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return test::runIsolated(argc, argv, test::Screen::Desktop, [&] { return run(argc, argv); });
}
