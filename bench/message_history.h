#pragma once

// What the two database benchmarks share: messages, and a way to the message table that is nothing but SQLite.

#include "base/digest.h"
#include "base/global_config.h"
#include "bench/support/comparison.h"
#include "store/database/database_manager.h"
#include "store/tables/message_table.h"

#include <sqlite3.h>

namespace bench {

inline constexpr int kChatCount = 100;
inline constexpr size_t kBatchSize = 200;

inline std::string chatIdOf(int64_t number) {
    return "g" + std::to_string(7000000 + number % kChatCount);
}

/// Group messages in batches, spread evenly over the chats.
inline std::vector<KVNDB::Rows<KVNDB::TqImMessage>> messageBatches(int count) {
    std::vector<KVNDB::Rows<KVNDB::TqImMessage>> batches(count / kBatchSize);
    for (int64_t number = 0; number < count; ++number) {
        batches[number / kBatchSize].push_back(std::make_shared<KVNDB::TqImMessage>(
            KVNDB::TqImMessage{.msgId = 9000000000 + number,
                               .sequence = number,
                               .msgType = 1,
                               .chatId = chatIdOf(number),
                               .fromUid = std::to_string(1000 + number % 37),
                               .fromUserName = "王小明",
                               .content = "明天上午十点在三楼会议室开会, please bring report " + std::to_string(number),
                               .extendData = R"({"atList":[],"source":"desktop"})",
                               .sendTimestamp = 1700000000000 + number,
                               .isGroupMsg = true}));
    }
    return batches;
}

/// A second connection to a user's message file, with the program's settings and one prepared statement.
class BareStatement {
public:
    BareStatement(const std::string& userKey, const std::string& sql) {
        const std::string path = KVNPlatform::KVNDatabaseManager::DatabasePath(userKey, KVNDB::kMessagesFile);
        const std::string key = md5HexStd(userKey + KVNGlobalConfig::instance()->appSecret("db-salt"));
        sqlite3_open(path.c_str(), &connection_);
        sqlite3_key(connection_, key.data(), static_cast<int>(key.size()));
        execute("PRAGMA cipher_page_size=4096; PRAGMA wal_autocheckpoint=5000; PRAGMA synchronous=NORMAL");
        require(sqlite3_prepare_v2(connection_, sql.c_str(), -1, &statement_, nullptr) == SQLITE_OK, sql);
    }
    BareStatement(const BareStatement&) = delete;
    ~BareStatement() {
        sqlite3_finalize(statement_);
        sqlite3_close(connection_);
    }

    operator sqlite3_stmt*() const { return statement_; }
    void execute(const char* sql) {
        require(sqlite3_exec(connection_, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql);
    }

    void bind(int index, int64_t value) { sqlite3_bind_int64(statement_, index, value); }
    void bind(int index, const std::string& text) {
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }

private:
    sqlite3* connection_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace bench
