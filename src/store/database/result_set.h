#pragma once

#include "store/database/connection.h"

#include <map>
#include <optional>

namespace KVNPlatform {

/// A cursor over the rows of one query, for one thread. NULL and a column that does not exist read as 0, false or
/// an empty text.
class KVNDBResultSet {
public:
    /// Keeps the values, which the statement is bound to.
    KVNDBResultSet(Statement statement, SqlValues values);

    /// Moves to the next row. False at the end and on an error, and from then on.
    bool next();
    /// Whether the rows ended early because of an error.
    bool failed() const { return failed_; }
    void Close();

    /// -1 when there is no such column; the last one when there are several.
    int ColumnIndex(std::string_view name) const;

    int32_t GetInt(int index) const;
    int64_t GetInt64(int index) const;
    bool GetBool(int index) const { return GetInt(index) != 0; }
    std::string GetString(int index) const;

    int32_t GetInt(std::string_view name) const { return GetInt(ColumnIndex(name)); }
    int64_t GetInt64(std::string_view name) const { return GetInt64(ColumnIndex(name)); }
    bool GetBool(std::string_view name) const { return GetBool(ColumnIndex(name)); }
    std::string GetString(std::string_view name) const { return GetString(ColumnIndex(name)); }

private:
    bool hasColumn(int index) const { return index >= 0 && index < columnCount_; }

    SqlValues values_;
    std::optional<Statement> statement_;
    /// Of the current row; 0 while there is none.
    int columnCount_ = 0;
    bool failed_ = false;
    bool ended_ = false;
    mutable std::map<std::string, int, std::less<>> columnIndexByName_;
};

} // namespace KVNPlatform
