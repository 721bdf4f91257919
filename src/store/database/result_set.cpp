#include "store/database/result_set.h"

#include "base/log.h"

#include <sqlite3.h>

namespace KVNPlatform {

KVNDBResultSet::KVNDBResultSet(Statement statement, SqlValues values)
    : values_(std::move(values)), statement_(std::move(statement)) {}

bool KVNDBResultSet::next() {
    if (!statement_) {
        LOG_ERROR("KVNDBResultSet::next() statetment object is NULL");
        return false;
    }
    // A step after the last row would start the query over.
    if (ended_)
        return false;
    sqlite3_stmt* handle = statement_->handle();
    const int code = statement_->step();
    columnCount_ = code == SQLITE_ROW ? sqlite3_column_count(handle) : 0;
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        LOG_ERROR("KVNDBResultSet::next() error occured ! code = {}, sql = {}", code, sqlite3_sql(handle));
        failed_ = true;
    }
    ended_ = code != SQLITE_ROW;
    return !ended_;
}

void KVNDBResultSet::Close() {
    statement_.reset();
    columnCount_ = 0;
}

int KVNDBResultSet::ColumnIndex(std::string_view name) const {
    if (statement_ && columnIndexByName_.empty()) {
        sqlite3_stmt* handle = statement_->handle();
        for (int index = 0; index < sqlite3_column_count(handle); ++index)
            columnIndexByName_[sqlite3_column_name(handle, index)] = index;
    }
    const auto found = columnIndexByName_.find(name);
    return found == columnIndexByName_.end() ? -1 : found->second;
}

int32_t KVNDBResultSet::GetInt(int index) const {
    return hasColumn(index) ? sqlite3_column_int(statement_->handle(), index) : 0;
}

int64_t KVNDBResultSet::GetInt64(int index) const {
    return hasColumn(index) ? sqlite3_column_int64(statement_->handle(), index) : 0;
}

std::string KVNDBResultSet::GetString(int index) const {
    if (!hasColumn(index))
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_->handle(), index));
    return text ? std::string(text, sqlite3_column_bytes(statement_->handle(), index)) : std::string();
}

} // namespace KVNPlatform
