// Messages stored as the message path stores them, one at a time, each looked up by its id and its sender's number
// and then inserted, into a history of 200,000 messages and of a tenth of that. The floor: the same lookup and insert
// as bare prepared statements on one connection, as ours makes both on one, each insert committed on its own as ours
// is, on the same file.

#include "base/user_paths.h"
#include "bench/message_history.h"
#include "business/message/message_biz.h"
#include "business/message/message_events.h"
#include "business/message/message_store.h"
#include "tests/support/isolation.h"
#include "tests/support/platform/platform.h"
#include "tests/support/platform/web_events.h"
#include "tests/support/wait.h"

#include <QCoreApplication>

#include <fmt/format.h>

using namespace KVNDB;

namespace {

constexpr int kLargeHistory = 200000;
constexpr int kStoredPerRound = 2000;
constexpr int kRounds = 5;

/// Hands out messages that the table does not have yet.
class NewMessages {
public:
    std::vector<Rows<TqImMessage>> batches(int count) {
        first_ += count;
        return bench::messageBatches(count, first_ - count);
    }
    Rows<TqImMessage> next(int count) {
        Rows<TqImMessage> rows;
        for (const auto& batch : batches(count))
            rows.insert(rows.end(), batch.begin(), batch.end());
        return rows;
    }

private:
    int64_t first_ = 0;
};

double storeOneByOne(NewMessages& messages) {
    std::vector<TQMessage> shown;
    for (const auto& row : messages.next(kStoredPerRound))
        shown.emplace_back(*row);
    return bench::milliseconds([&] {
        for (const TQMessage& message : shown)
            bench::require(storeMessage(message) == Stored::New, "the message is stored");
    });
}

double storeBarely(NewMessages& messages) {
    const Rows<TqImMessage> rows = messages.next(kStoredPerRound);
    const Schema schema({.name = "tq_im_message", .declarations = {{"id", kAutoKey}}}, kColumnsOf<TqImMessage>);
    const std::string userKey = UserPathHelper::instance()->userKey(sandbox::kEmployee);
    bench::BareStatement insert(userKey, kMessagesFile, schema.insertSql());
    // On the insert's connection: in WAL mode a second connection would drop its page cache at each of the insert's
    // commits, and read and decipher the index pages again for every lookup.
    const bench::Prepared find =
        bench::prepare(sqlite3_db_handle(insert),
                       "SELECT * FROM tq_im_message WHERE (msgId=? and isGroupMsg=?) or (fromUid=? and sequence=?)");
    return bench::milliseconds([&] {
        for (const auto& row : rows) {
            sqlite3_bind_int64(find.get(), 1, row->msgId);
            sqlite3_bind_int64(find.get(), 2, static_cast<int64_t>(row->isGroupMsg));
            sqlite3_bind_text(find.get(), 3, row->fromUid.data(), static_cast<int>(row->fromUid.size()), SQLITE_STATIC);
            sqlite3_bind_int64(find.get(), 4, row->sequence);
            while (sqlite3_step(find.get()) == SQLITE_ROW) {
            }
            sqlite3_reset(find.get());
            bench::require(insert.insert(*row), "the bare insert runs");
        }
    });
}

void measure(const char* suffix, int history, NewMessages& messages) {
    // Batches fill the history quickly; the rounds then add to it.
    const auto missing = history - static_cast<int>(TqImMessageDao::instance()->CountWhere({}));
    for (const auto& batch : messages.batches(missing))
        bench::require(TqImMessageDao::instance()->InsertList(batch), "the history is stored");
    const int rounds = bench::roundsOr(kRounds);
    bench::compare(
        fmt::format("db-insert{}", suffix), rounds, [&] { return storeOneByOne(messages); },
        [&] { return storeBarely(messages); });
}

int run(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    auto& events = *new test::WebEvents;
    auto& platform = *new test::Platform({.recording = false});
    CIMMessageBiz::instance();
    platform.signIn();
    bench::require(test::waitFor([&] { return events.count(MessageEvent::kSyncFinished) == 2; }), "the login settles");
    NewMessages messages;
    measure("/tenth", kLargeHistory / 10, messages);
    if (qEnvironmentVariableIsEmpty("BENCH_SMALL_ONLY"))
        measure("", kLargeHistory, messages);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return test::runIsolated(argc, argv, test::Screen::Headless, [&] { return run(argc, argv); });
}
