// 100,000 messages in batches of 200 into a new file, against a bare prepared-statement loop on the same schema.

#include "bench/message_history.h"
#include "tests/support/app_file.h"
#include "tests/support/isolation.h"

#include <QCoreApplication>

using namespace KVNDB;

namespace {

constexpr int kMessages = 100000;

/// Gives `insertAll` a user whose table is empty, and returns the time that it reports.
double inNewFile(const std::function<double(const std::string& userKey)>& insertAll) {
    static int users = 0;
    const std::string userKey = std::to_string(++users);
    TqImMessageDao::instance()->SetUser(userKey, kMessagesFile);
    const double time = insertAll(userKey);
    bench::require(TqImMessageDao::instance()->CountWhere({}) == kMessages, "every message is stored");
    KVNPlatform::KVNDatabaseManager::GetInstance().DeleteDatabase(userKey, kMessagesFile);
    return time;
}

int run(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    test::startPlatformServices();
    const auto batches = bench::messageBatches(kMessages);
    const auto ours = [&](const std::string&) {
        return bench::milliseconds([&] {
            for (const auto& batch : batches)
                TqImMessageDao::instance()->InsertList(batch);
        });
    };
    const auto floor = [&](const std::string& userKey) {
        const Schema schema({.name = "tq_im_message", .declarations = {{"id", kAutoKey}}}, kColumnsOf<TqImMessage>);
        bench::BareStatement insert(userKey, kMessagesFile, schema.insertSql());
        return bench::milliseconds([&] {
            for (const auto& batch : batches)
                insert.insertAll(batch);
        });
    };
    bench::compare(
        "db-insert", 3, [&] { return inNewFile(ours); }, [&] { return inNewFile(floor); });
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return test::runIsolated(argc, argv, test::Screen::Headless, [&] { return run(argc, argv); });
}
