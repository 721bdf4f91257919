// A sign-in after time away, over a link of 30 ms: 20,000 messages have come meanwhile across 300 chats of the large
// account, or a tenth of each on the account of a tenth. The client signs in again by itself as it starts, so this
// runs from its start until the page shows the last unread count and the client has stored every new message. The
// floor: the same number of messages inserted with bare SQL into the same tables, with each chat's messages and its
// row's new count in one transaction, as a client stores a chat's page of them.

#include "bench/bare_statement.h"
#include "bench/client_page.h"
#include "store/tables/chat_table.h"
#include "store/tables/message_table.h"
#include "tests/support/app_file.h"
#include "tests/support/isolation.h"
#include "tests/support/wait.h"

#include <QTest>

#include <fmt/format.h>

using namespace KVNDB;
using namespace std::chrono_literals;

namespace {

constexpr auto kLatency = 30ms;
constexpr int kRounds = 5;
constexpr int kPollMs = 20;
constexpr auto kLongestSync = 20min;

struct Size {
    const char* suffix;
    sandbox::AccountSize account;
    int messages;
    int chats;
};
constexpr Size kLarge{"", sandbox::kLargeAccount, 20000, 300};
constexpr Size kTenth{"/tenth", sandbox::kTenthAccount, 2000, 30};

/// The newest message id of each of the employee's chats, by the id that the page gives the chat.
using Newest = std::map<std::string, int64_t>;

Newest newestOnServer(sandbox::Sandbox& platform) {
    const auto world = platform.world();
    Newest newest;
    for (const sandbox::Chat* chat : bench::employeeChats(*world)) {
        const std::string chatId =
            chat->groupId != 0 ? fmt::format("g{}", chat->groupId) : "u" + chat->peerOf(sandbox::kEmployee);
        newest[chatId] = chat->messages.rbegin()->first;
    }
    return newest;
}

/// Whether the client's store has the newest message of every chat in `due`. A chat's row takes the id of its newest
/// message only once its new messages are stored, while its unread count comes with the chat list, before them. The
/// page gets the id as text.
bool storedNewest(test::Client& client, const Newest& due) {
    const auto stored =
        bench::tryEvaluate(client, "import(new URL('js/bridge.js', location.href).href)"
                                   ".then(({ call }) => call('chat', 'getSessionList'))"
                                   ".then((chats) => Object.fromEntries(chats.map((chat) => [chat.chatId, "
                                   "chat.lastMsgId])))");
    return stored && stored->is_object() && std::ranges::all_of(due, [&](const auto& chat) {
               const auto found = stored->find(chat.first);
               return found != stored->end() && found->is_string() &&
                      std::stoll("0" + found->template get<std::string>()) >= chat.second;
           });
}

void end(test::Client& client) {
    client.process().terminate();
    bench::require(test::waitFor([&] { return client.home().processes().empty(); }), "the client does not end");
}

/// The chats of `now` whose newest message is not the one of `before`.
Newest changedSince(const Newest& before, const Newest& now) {
    Newest changed;
    std::ranges::copy_if(now, std::inserter(changed, changed.end()), [&](const auto& chat) {
        const auto old = before.find(chat.first);
        return old == before.end() || old->second != chat.second;
    });
    return changed;
}

/// Until the client has stored the newest message of each chat in `due` and shows the unread counts, and then ends it;
/// how long since `start`. The page reads the chat that it opens first, and the server then counts it read too; until
/// then the page shows fewer unread messages than the server counts.
double untilCaughtUp(sandbox::Sandbox& platform, test::Client& client, std::chrono::steady_clock::time_point start,
                     const Newest& due) {
    const auto since = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
    };
    const auto counted = [&] {
        const int shown = bench::unreadShown(client);
        return shown > 0 && shown == bench::unreadOnServer(platform);
    };
    while (!counted() || !storedNewest(client, due)) {
        bench::require(since() < kLongestSync, "the client did not catch up");
        QTest::qWait(kPollMs);
    }
    const double time = since().count();
    end(client);
    return time;
}

double storeBarely(const Size& size) {
    static int users = 0;
    const std::string userKey = fmt::format("bare-{}", ++users);
    TqChatInfoDao::instance()->SetUser(userKey, kMessagesFile);
    TqImMessageDao::instance()->SetUser(userKey, kMessagesFile);
    std::vector<Rows<TqImMessage>> byChat(size.chats);
    for (int number = 0; number < size.chats; ++number) {
        const std::string chatId = fmt::format("u{}", 700000 + number);
        bench::require(TqChatInfoDao::instance()->Insert(TqChatInfo{.chatId = chatId}), "the chat row is stored");
    }
    for (int number = 0; number < size.messages; ++number) {
        const std::string chatId = fmt::format("u{}", 700000 + number % size.chats);
        byChat[number % size.chats].push_back(
            std::make_shared<TqImMessage>(TqImMessage{.msgId = 9000000000 + number,
                                                      .sequence = number,
                                                      .msgType = 1,
                                                      .chatId = chatId,
                                                      .fromUid = chatId.substr(1),
                                                      .content = fmt::format("离线消息 {}", number + 1),
                                                      .sendTimestamp = 1700000000000 + number}));
    }
    const Schema schema({.name = "tq_im_message", .declarations = {{"id", kAutoKey}}}, kColumnsOf<TqImMessage>);
    bench::BareStatement insert(userKey, kMessagesFile, schema.insertSql());
    // On the same connection, which holds the transaction.
    const bench::Prepared count =
        bench::prepare(sqlite3_db_handle(insert), "UPDATE tq_chat_info SET unreadCount=unreadCount+?1, lastMsgId=?2,"
                                                  " lastUpdateTime=?3, lastMsgSummary=?4 WHERE chatId=?5");
    const double time = bench::milliseconds([&] {
        for (const Rows<TqImMessage>& messages : byChat) {
            const TqImMessage& last = *messages.back();
            insert.execute("begin");
            for (const auto& message : messages)
                bench::require(insert.insert(*message), "the bare insert runs");
            sqlite3_bind_int64(count.get(), 1, std::ssize(messages));
            sqlite3_bind_int64(count.get(), 2, last.msgId);
            sqlite3_bind_int64(count.get(), 3, last.sendTimestamp);
            sqlite3_bind_text(count.get(), 4, last.content.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(count.get(), 5, last.chatId.c_str(), -1, SQLITE_STATIC);
            bench::require(sqlite3_step(count.get()) == SQLITE_DONE, "the bare update runs");
            sqlite3_reset(count.get());
            insert.execute("commit");
        }
    });
    bench::require(TqImMessageDao::instance()->CountWhere({}) == size.messages, "every message is stored");
    return time;
}

void measure(const Size& size) {
    sandbox::Sandbox platform;
    sandbox::generateAccount(*platform.world(), size.account);
    platform.setLatency(kLatency);
    test::Client client(platform);
    // The first sign-in stores the account; each round then comes back to it.
    client.start();
    client.typeLogin(sandbox::kEmployee);
    untilCaughtUp(platform, client, std::chrono::steady_clock::now(), {});
    const int rounds =
        qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : kRounds;
    bench::compare(
        fmt::format("catch-up{}", size.suffix), rounds,
        [&] {
            const Newest before = newestOnServer(platform);
            sandbox::generateOfflineMessages(*platform.world(), size.messages, size.chats);
            const Newest due = changedSince(before, newestOnServer(platform));
            bench::require(std::ssize(due) == size.chats, "the messages came in the chats asked for");
            const auto start = std::chrono::steady_clock::now();
            client.start();
            return untilCaughtUp(platform, client, start, due);
        },
        [&] { return storeBarely(size); });
}

} // namespace

int main(int argc, char** argv) {
    return test::runIsolated(argc, argv, test::Screen::Desktop, [&] {
        const QCoreApplication application(argc, argv);
        test::startPlatformServices();
        measure(kTenth);
        if (qEnvironmentVariableIsEmpty("BENCH_SMALL_ONLY"))
            measure(kLarge);
        return EXIT_SUCCESS;
    });
}
