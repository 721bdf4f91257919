// A sign-in after time away, over a link of 30 ms: 20,000 messages have come meanwhile across 300 chats of the large
// account, or a tenth of each on the account of a tenth. The client signs in again by itself as it starts, so this
// runs from its start until the page shows the last unread count and the client has stored every new message. The
// floor: the same number of messages inserted with bare SQL into the same tables, each chat's messages with its row's
// new count, and as many chats in one transaction as the client puts in one commit at most, so that the floor commits
// no more often than the client does. The page stamps the frame that first shows the last count (bench/drawn.h says
// why there), and the store is then read from beside the client until it has every new message; the later of the two
// ends the figure.

#include "bench/client_page.h"
#include "bench/last_call.h"
#include "bench/stored_tables.h"
#include "business/message/login_sync.h"
#include "store/tables/chat_table.h"
#include "store/tables/message_table.h"
#include "tests/support/app_file.h"
#include "tests/support/isolation.h"
#include "tests/support/wait.h"

#include <fmt/format.h>

using namespace KVNDB;
using namespace std::chrono_literals;

namespace {

constexpr auto kLatency = 30ms;
constexpr int kRounds = 5;
constexpr auto kLongestSync = 20min;
/// How long a look waits in the page for the server's unread count before it asks the server again.
constexpr int kCountPatienceMs = 20;
/// How long the client goes without a remote call before it counts as done with its catch-up, as in a next-day
/// sign-in: while it works, its calls follow one another within a fraction of a second.
constexpr auto kSettled = 3s;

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

/// A connection of our own to the client's message file, beside the client's, which reads what the client has
/// committed. The page could tell the same, but only through the whole chat list, which on the large account is as
/// much work for the client as a good part of what is timed. None while the client has made no file.
bench::Connection openStoredMessages(const test::Client& client) {
    QDirIterator found(client.home().path(), {kMessagesFile}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    if (!found.hasNext())
        return {nullptr, sqlite3_close};
    const QFileInfo file(found.next());
    return {bench::openBare(file.filePath().toStdString(), file.dir().dirName().toStdString()), sqlite3_close};
}

/// Whether the client's store has the newest message of every chat in `due`. A chat's row takes the id of its newest
/// message only once its new messages are stored, while its unread count comes with the chat list, before them.
bool storedNewest(sqlite3* stored, const Newest& due) {
    const bench::Prepared rows = bench::prepare(stored, "SELECT chatId, lastMsgId FROM tq_chat_info");
    Newest newest;
    while (sqlite3_step(rows.get()) == SQLITE_ROW)
        newest[bench::textAt(rows.get(), 0)] = sqlite3_column_int64(rows.get(), 1);
    return std::ranges::all_of(due, [&](const auto& chat) {
        const auto found = newest.find(chat.first);
        return found != newest.end() && found->second >= chat.second;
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

/// Starts the client, signing in by hand where `typed`; until it has stored the newest message of each chat in `due`
/// and shows the unread counts, how long since the start. The page reads the chat that it opens first, and the server
/// then counts it read too; until then the page shows fewer unread messages than the server counts. The client then
/// ends once its catch-up has, which it tells by no longer calling, as it would if the user left it running: ended
/// earlier, it would keep no version of the chat list, and the next sign-in would fetch every message since the first
/// one again.
double caughtUp(sandbox::Sandbox& platform, test::Client& client, const bench::LastCall& lastCall, const Newest& due,
                bool typed = false) {
    // Opened before the clock starts wherever an earlier sign-in made the file: an open derives the key, which takes
    // tens of milliseconds that are none of the client's work.
    bench::Connection stored = openStoredMessages(client);
    client.page().runInEveryDocument(bench::kShownLog);
    const double start = bench::epochMilliseconds();
    client.start();
    if (typed)
        client.typeLogin(sandbox::kEmployee);
    const auto deadline = std::chrono::steady_clock::now() + kLongestSync;
    // The server's count falls as the page reads the chat that it opens, maybe before the page has shown the count
    // that it had: each look asks for the count as it is then, and waits for it only briefly, as the store is read
    // only once it is found.
    double countedAt = 0;
    while (countedAt == 0) {
        bench::require(std::chrono::steady_clock::now() < deadline, "the page did not show the server's unread count");
        const int unread = bench::unreadOnServer(platform);
        const auto counted = bench::shownWithinPatience(
            client, QString("(shown) => shown.unread > 0 && shown.unread === %1").arg(unread), kCountPatienceMs);
        if (counted && bench::unreadOnServer(platform) == unread)
            countedAt = counted->at("at").get<double>();
    }
    // The counts come with the chat list, before the messages, so the store is read, from beside the client, only
    // from then on; on a first sign-in the client makes its file meanwhile.
    const auto storedAll = [&] {
        if (!stored)
            stored = openStoredMessages(client);
        return stored && storedNewest(stored.get(), due);
    };
    bench::require(test::waitFor(storedAll, kLongestSync), "the client did not store the new messages");
    const double storedAt = bench::epochMilliseconds();
    bench::require(countedAt > start, "the count came after the client started");
    const double time = std::max(storedAt, countedAt) - start;
    // The first sign-in goes on with its directory long after the counts.
    lastCall.waitUntilQuiet(kLongestSync);
    bench::require(lastCall.quiet(), "the client never stopped calling");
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
        for (size_t chat = 0; chat < byChat.size(); ++chat) {
            const Rows<TqImMessage>& messages = byChat[chat];
            const TqImMessage& last = *messages.back();
            if (chat % kChatsStoredAtOnce == 0)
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
            if ((chat + 1) % kChatsStoredAtOnce == 0 || chat + 1 == byChat.size())
                insert.execute("commit");
        }
    });
    bench::require(TqImMessageDao::instance()->CountWhere({}) == size.messages, "every message is stored");
    return time;
}

void measure(const Size& size) {
    // Outlives the sandbox, which calls it.
    bench::LastCall lastCall(kSettled);
    sandbox::Sandbox platform;
    sandbox::generateAccount(*platform.world(), size.account);
    platform.setLatency(kLatency);
    platform.rpc().intercept(lastCall.noting());
    test::Client client(platform);
    // The first sign-in stores the account; each round then comes back to it.
    caughtUp(platform, client, lastCall, {}, true);
    const int rounds = bench::roundsOr(kRounds);
    bench::compare(
        fmt::format("catch-up{}", size.suffix), rounds,
        [&] {
            const Newest before = newestOnServer(platform);
            sandbox::generateOfflineMessages(*platform.world(), size.messages, size.chats);
            const Newest due = changedSince(before, newestOnServer(platform));
            bench::require(std::ssize(due) == size.chats, "the messages came in the chats asked for");
            return caughtUp(platform, client, lastCall, due);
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
