#pragma once

#include "base/digest.h"
#include "base/global_config.h"
#include "bench/support/comparison.h"
#include "store/database/database.h"
#include "store/database/database_manager.h"
#include "store/database/table.h"

#include <sqlite3.h>

namespace bench {

/// A connection of our own to a database file, keyed and set up as the program's are. The caller closes it.
inline sqlite3* openBare(const std::string& path, const std::string& userKey) {
    const std::string key = md5HexStd(userKey + KVNGlobalConfig::instance()->appSecret("db-salt"));
    sqlite3* connection = nullptr;
    sqlite3_open(path.c_str(), &connection);
    sqlite3_key(connection, key.data(), static_cast<int>(key.size()));
    require(sqlite3_exec(connection, "PRAGMA cipher_page_size=4096", nullptr, nullptr, nullptr) == SQLITE_OK,
            "the bare connection opens " + path);
    for (const KVNPlatform::ConnectionSetting& setting : KVNPlatform::kConnectionSettings)
        require(sqlite3_exec(connection, setting.pragma, nullptr, nullptr, nullptr) == SQLITE_OK, setting.pragma);
    return connection;
}

using Prepared = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

inline void readColumn(sqlite3_stmt* statement, int index, int64_t& value) {
    value = sqlite3_column_int64(statement, index);
}
inline void readColumn(sqlite3_stmt* statement, int index, int32_t& value) {
    value = sqlite3_column_int(statement, index);
}
inline void readColumn(sqlite3_stmt* statement, int index, bool& value) {
    value = sqlite3_column_int(statement, index) != 0;
}
inline void readColumn(sqlite3_stmt* statement, int index, std::string& value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    value.assign(text ? text : "", sqlite3_column_bytes(statement, index));
}

/// The statement's result at hand, whose columns are the record's fields in their order.
template <class Record>
std::shared_ptr<Record> rowAt(sqlite3_stmt* statement) {
    auto row = std::make_shared<Record>();
    int index = 0;
    std::apply([&](auto... fields) { (readColumn(statement, index++, (*row).*fields), ...); }, Record::kFields);
    return row;
}

inline Prepared prepare(sqlite3* connection, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    require(sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK, sql);
    return {statement, sqlite3_finalize};
}

/// A second connection to one of a user's databases, with the program's settings and one prepared statement.
class BareStatement {
public:
    BareStatement(const std::string& userKey, const std::string& file, const std::string& sql) {
        connection_ = openBare(KVNPlatform::KVNDatabaseManager::DatabasePath(userKey, file), userKey);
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

    /// Runs the statement, an insert of every column but the key.
    template <class Record>
    bool insert(const Record& row) {
        int index = 0;
        std::apply([&](auto, auto... fields) { (bind(++index, row.*fields), ...); }, Record::kFields);
        const bool inserted = sqlite3_step(statement_) == SQLITE_DONE;
        sqlite3_reset(statement_);
        return inserted;
    }

    /// In one transaction.
    template <class Record>
    void insertAll(const KVNDB::Rows<Record>& rows) {
        execute("begin");
        for (const auto& row : rows)
            insert(*row);
        execute("commit");
    }

private:
    sqlite3* connection_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace bench
