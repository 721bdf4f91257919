// A 50-message page of one chat's history out of 200,000 messages, against the bare query into the same records.

#include "bench/message_history.h"
#include "tests/support/app_file.h"
#include "tests/support/isolation.h"

#include <QCoreApplication>

using namespace KVNDB;

namespace {

constexpr int kMessages = 200000;
constexpr int kPageSize = 50;
constexpr int kPagesPerRound = 1000;
constexpr char kUser[] = "1001";
constexpr char kCondition[] = "chatId=? and isDelete=0 order by msgId desc limit ?";

template <class Field>
void readBare(sqlite3_stmt* query, int column, Field& field) {
    if constexpr (std::is_same_v<Field, std::string>) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query, column));
        field.assign(text, sqlite3_column_bytes(query, column));
    } else {
        field = static_cast<Field>(sqlite3_column_int64(query, column));
    }
}

Rows<TqImMessage> barePage(bench::BareStatement& query, const std::string& chatId) {
    query.bind(1, chatId);
    query.bind(2, kPageSize);
    Rows<TqImMessage> page;
    while (sqlite3_step(query) == SQLITE_ROW) {
        TqImMessage& row = *page.emplace_back(std::make_shared<TqImMessage>());
        int column = 0;
        std::apply([&](auto... fields) { (readBare(query, column++, row.*fields), ...); }, TqImMessage::kFields);
    }
    sqlite3_reset(query);
    return page;
}

/// The time for one page, taking the chats in turn.
bench::Round perPage(std::function<Rows<TqImMessage>(const std::string& chatId)> readPage) {
    const auto readAll = [readPage = std::move(readPage)] {
        for (int number = 0; number < kPagesPerRound; ++number)
            bench::require(readPage(bench::chatIdOf(number)).size() == kPageSize, "the page is full");
    };
    return [readAll] { return bench::milliseconds(readAll) / kPagesPerRound; };
}

int run(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    test::startPlatformServices();
    auto* messages = TqImMessageDao::instance();
    messages->SetUser(kUser, kMessagesFile);
    for (const auto& batch : bench::messageBatches(kMessages))
        bench::require(messages->InsertList(batch), "the history is stored");

    bench::BareStatement query(kUser, kMessagesFile, std::string("SELECT * FROM tq_im_message WHERE ") + kCondition);
    const auto ours = [&](const std::string& chatId) { return messages->SelectWhere({kCondition, chatId, kPageSize}); };
    const auto floor = [&](const std::string& chatId) { return barePage(query, chatId); };
    bench::compare("db-page", 7, perPage(ours), perPage(floor));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return test::runIsolated(argc, argv, test::Screen::Headless, [&] { return run(argc, argv); });
}
