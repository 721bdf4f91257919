// 5,000 messages pushed through the sandbox, until the last web event, against the bare SQL of storing them:
// for each a transaction with one insert and one update of its chat.

#include "base/user_paths.h"
#include "bench/message_history.h"
#include "business/message/message_biz.h"
#include "business/message/message_events.h"
#include "business/message/message_tables.h"
#include "tests/support/isolation.h"
#include "tests/support/platform/platform.h"
#include "tests/support/platform/web_events.h"
#include "tests/support/wait.h"

#include <QCoreApplication>

using namespace KVNDB;

namespace {

constexpr int kMessages = 5000;

double pushAll(test::Platform& platform, test::WebEvents& events) {
    std::vector<sandbox::Message> messages;
    sandbox::Chat& chat = platform.world()->singleChat(sandbox::kEmployee, sandbox::kColleague);
    for (int number = 0; number < kMessages; ++number) {
        const auto world = platform.world();
        messages.push_back(world->store(chat, sandbox::textMessage(*world, sandbox::kColleague, "明天上午十点开会")));
    }
    const size_t expected = events.count(MessageEvent::kNewMessage) + kMessages;
    return bench::milliseconds([&] {
        for (const sandbox::Message& message : messages)
            platform.switchboard()->push(sandbox::kEmployee, 0, message);
        bench::require(test::waitFor([&] { return events.count(MessageEvent::kNewMessage) == expected; }),
                       "every message raises its event");
    });
}

double storeBarely() {
    static int64_t lastId = 0;
    const std::string chatId = std::string("u") + sandbox::kColleague;
    const Schema schema({.name = "tq_im_message", .declarations = {{"id", kAutoKey}}}, kColumnsOf<TqImMessage>);
    bench::BareStatement insert(UserPathHelper::instance()->userKey(sandbox::kEmployee), kMessagesFile,
                                schema.insertSql());
    sqlite3_stmt* prepared = nullptr;
    sqlite3_prepare_v2(sqlite3_db_handle(insert),
                       "UPDATE tq_chat_info SET unreadCount=unreadCount+1, lastUpdateTime=?1, modifyTopTime=?1,"
                       " lastFetchAssistantMsgTime=?1, lastMsgSummary=?2 WHERE chatId=?3",
                       -1, &prepared, nullptr);
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> update(prepared, sqlite3_finalize);

    TqImMessage row{.msgType = 1, .chatId = chatId, .fromUid = sandbox::kColleague, .content = "明天上午十点开会"};
    sqlite3_bind_text(prepared, 2, row.content.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(prepared, 3, chatId.c_str(), -1, SQLITE_STATIC);
    return bench::milliseconds([&] {
        for (int number = 0; number < kMessages; ++number) {
            row.sendTimestamp = row.sequence = row.msgId = ++lastId;
            sqlite3_bind_int64(prepared, 1, row.sendTimestamp);
            insert.execute("begin");
            bench::require(insert.insert(row) && sqlite3_step(prepared) == SQLITE_DONE, "the bare statements run");
            sqlite3_reset(prepared);
            insert.execute("commit");
        }
    });
}

int run(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    auto& events = *new test::WebEvents;
    // The port's fixed rate would be all that is measured. The switchboard still waits for the client's receipts.
    auto& platform = *new test::Platform({.recording = false, .pacesPushes = false});
    CIMMessageBiz::instance();
    platform.signIn();
    bench::require(test::waitFor([&] { return events.count(MessageEvent::kSyncFinished) == 2; }), "the login settles");
    bench::compare(
        "catch-up", 5, [&] { return pushAll(platform, events); }, storeBarely);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return test::runIsolated(argc, argv, test::Screen::Headless, [&] { return run(argc, argv); });
}
