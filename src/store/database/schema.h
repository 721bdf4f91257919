#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace KVNPlatform {
class KVNDatabase;
}

namespace KVNDB {

// Declarations for the columns that are more than a plain INTEGER or TEXT.
inline constexpr char kAutoKey[] = "INTEGER PRIMARY KEY AUTOINCREMENT";
inline constexpr char kIntegerKey[] = "INTEGER PRIMARY KEY";
inline constexpr char kTextKey[] = "TEXT PRIMARY KEY";
inline constexpr char kTimestamp[] = "TIMESTAMP";
inline constexpr char kDefaultZero[] = "INTEGER DEFAULT 0";
inline constexpr char kDefaultOne[] = "INTEGER DEFAULT 1";

struct Column {
    std::string_view name;
    std::string_view declaration;
};

struct Index {
    std::string_view name;
    /// Separated by commas.
    std::string_view columns;
};

/// What a table has beyond its record's fields.
struct TableDefinition {
    std::string name;
    /// The columns whose declaration does not follow from their field's type.
    std::vector<Column> declarations;
    /// Each a list of columns, separated by commas.
    std::vector<std::string_view> unique;
    std::vector<Index> indexes;
    /// Reads then need not wait for a long write, but they see its rows before they are committed.
    bool readsWithoutMutex = false;
};

/// "a ,b" from the separator " ,"; "a=?, b=?" from ", " and the suffix "=?".
std::string joinNames(std::span<const Column> columns, std::string_view separator, std::string_view suffix = {});

/// The SQL that follows from a table's columns.
class Schema {
public:
    Schema(TableDefinition definition, std::span<const Column> fields);

    const std::string& name() const { return definition_.name; }
    bool readsWithoutMutex() const { return definition_.readsWithoutMutex; }
    /// Whether the first column is a key that the database hands out, and that insertSql() therefore leaves out.
    bool hasAutoKey() const { return columns_.front().declaration == kAutoKey; }
    std::string_view firstColumn() const { return columns_.front().name; }
    const std::string& insertSql() const { return insertSql_; }

    /// Creates the table, or adds the columns that an older file lacks; then the missing indexes. There are no
    /// schema versions, so a column is never dropped or changed.
    bool install(const std::shared_ptr<KVNPlatform::KVNDatabase>& database) const;

private:
    std::string createSql() const;
    bool isPartOfKey(const Column& column) const;
    bool addMissingColumns(KVNPlatform::KVNDatabase& database) const;
    bool create(KVNPlatform::KVNDatabase& database, const char* kind, const std::string& sql) const;
    void createIfMissing(KVNPlatform::KVNDatabase& database, const Index& index) const;

    TableDefinition definition_;
    std::vector<Column> columns_;
    std::string insertSql_;
};

} // namespace KVNDB
