#pragma once

// What a client stored, read back from its files so that a floor can write the same rows with bare SQL.

#include "bench/bare_statement.h"
#include "store/tables/database_files.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <variant>

namespace bench {

struct Blob {
    std::string bytes;

    friend auto operator<=>(const Blob&, const Blob&) = default;
};
using Value = std::variant<std::monostate, int64_t, double, std::string, Blob>;

/// One table of a database file: the statements that make it and its indexes, and its rows.
struct StoredTable {
    std::string name;
    std::vector<std::string> schema;
    int columns = 0;
    std::vector<std::vector<Value>> rows;
};

/// One of a user's database files.
struct StoredFile {
    std::string name;
    std::string userKey;
    std::vector<StoredTable> tables;
};

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

inline std::string textAt(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string();
}

inline Value valueAt(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(statement, column);
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT:
        return textAt(statement, column);
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return Blob{std::string(bytes, sqlite3_column_bytes(statement, column))};
    }
    default:
        return std::monostate();
    }
}

inline std::vector<StoredTable> readTables(sqlite3* connection) {
    std::vector<StoredTable> tables;
    const Prepared names = prepare(connection, "SELECT name, sql FROM sqlite_master WHERE type='table' AND "
                                               "name NOT LIKE 'sqlite_%' AND sql IS NOT NULL");
    while (sqlite3_step(names.get()) == SQLITE_ROW)
        tables.push_back({.name = textAt(names.get(), 0), .schema = {textAt(names.get(), 1)}});
    for (StoredTable& table : tables) {
        const Prepared indexes =
            prepare(connection, "SELECT sql FROM sqlite_master WHERE type='index' AND sql IS NOT NULL AND tbl_name=?");
        sqlite3_bind_text(indexes.get(), 1, table.name.c_str(), -1, SQLITE_STATIC);
        while (sqlite3_step(indexes.get()) == SQLITE_ROW)
            table.schema.push_back(textAt(indexes.get(), 0));
        const Prepared rows = prepare(connection, "SELECT * FROM \"" + table.name + '"');
        table.columns = sqlite3_column_count(rows.get());
        while (sqlite3_step(rows.get()) == SQLITE_ROW) {
            std::vector<Value>& row = table.rows.emplace_back();
            for (int column = 0; column < table.columns; ++column)
                row.push_back(valueAt(rows.get(), column));
        }
    }
    return tables;
}

/// The program's database files below the folder, such as a client's home, with every table that has rows. Each file
/// lies in a folder named for the key it is under.
inline std::vector<StoredFile> readStoredFiles(const QString& folder) {
    std::vector<StoredFile> files;
    const QStringList names{KVNDB::kMessagesFile, KVNDB::kContactsFile, KVNDB::kTransfersFile,
                            KVNDB::kGlobalConfigFile};
    QDirIterator found(folder, names, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QFileInfo file(found.next());
        StoredFile& stored = files.emplace_back(
            StoredFile{.name = file.fileName().toStdString(), .userKey = file.dir().dirName().toStdString()});
        const Connection connection(openBare(file.filePath().toStdString(), stored.userKey), sqlite3_close);
        std::erase_if(stored.tables = readTables(connection.get()),
                      [](const StoredTable& table) { return table.rows.empty(); });
    }
    return files;
}

/// The rows of `after` that `before` does not have as they are, with the tables and files that have any.
inline std::vector<StoredFile> changedRows(const std::vector<StoredFile>& before, std::vector<StoredFile> after) {
    std::map<std::tuple<std::string, std::string, std::string>, std::set<std::vector<Value>>> earlier;
    for (const StoredFile& file : before) {
        for (const StoredTable& table : file.tables)
            earlier[{file.userKey, file.name, table.name}].insert(table.rows.begin(), table.rows.end());
    }
    for (StoredFile& file : after) {
        for (StoredTable& table : file.tables) {
            const auto& known = earlier[{file.userKey, file.name, table.name}];
            std::erase_if(table.rows, [&](const std::vector<Value>& row) { return known.contains(row); });
        }
        std::erase_if(file.tables, [](const StoredTable& table) { return table.rows.empty(); });
    }
    std::erase_if(after, [](const StoredFile& file) { return file.tables.empty(); });
    return after;
}

inline size_t rowCount(const std::vector<StoredFile>& files) {
    size_t rows = 0;
    for (const StoredFile& file : files) {
        for (const StoredTable& table : file.tables)
            rows += table.rows.size();
    }
    return rows;
}

inline void bindValue(sqlite3_stmt* statement, int index, const Value& value) {
    std::visit(
        [&]<class Type>(const Type& held) {
            if constexpr (std::is_same_v<Type, int64_t>)
                sqlite3_bind_int64(statement, index, held);
            else if constexpr (std::is_same_v<Type, double>)
                sqlite3_bind_double(statement, index, held);
            else if constexpr (std::is_same_v<Type, std::string>)
                sqlite3_bind_text(statement, index, held.data(), static_cast<int>(held.size()), SQLITE_STATIC);
            else if constexpr (std::is_same_v<Type, Blob>)
                sqlite3_bind_blob(statement, index, held.bytes.data(), static_cast<int>(held.bytes.size()),
                                  SQLITE_STATIC);
            else
                sqlite3_bind_null(statement, index);
        },
        value);
}

/// The same files made again in another folder, empty, with their tables and indexes.
class BareCopy {
public:
    BareCopy(const QString& folder, const std::vector<StoredFile>& files) : files_(files) {
        for (const StoredFile& file : files) {
            const std::string path = (folder + '/' + QString::fromStdString(file.name)).toStdString();
            sqlite3* connection = connections_.emplace_back(openBare(path, file.userKey), sqlite3_close).get();
            std::vector<Prepared>& inserts = inserts_.emplace_back();
            for (const StoredTable& table : file.tables) {
                for (const std::string& statement : table.schema)
                    require(sqlite3_exec(connection, statement.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK,
                            statement);
                std::string marks = "?";
                for (int column = 1; column < table.columns; ++column)
                    marks += ",?";
                inserts.push_back(prepare(connection, "INSERT INTO \"" + table.name + "\" VALUES (" + marks + ')'));
            }
        }
    }

    /// The connection to the copy of the file of that name, or none.
    [[nodiscard]] sqlite3* connectionTo(const std::string& name) const {
        for (size_t number = 0; number < files_.size(); ++number) {
            if (files_[number].name == name)
                return connections_[number].get();
        }
        return nullptr;
    }

    /// Of every file and table.
    [[nodiscard]] size_t rows() const { return rowCount(files_); }

    /// Inserts again the rows from `first` up to `end`, counted through the files and their tables in order, in one
    /// transaction on each file that holds any of them.
    void insertRange(size_t first, size_t end) {
        size_t tableStart = 0;
        for (size_t number = 0; number < files_.size(); ++number) {
            sqlite3* connection = connections_[number].get();
            bool begun = false;
            for (size_t index = 0; index < files_[number].tables.size(); ++index) {
                const StoredTable& table = files_[number].tables[index];
                sqlite3_stmt* insert = inserts_[number][index].get();
                for (size_t row = std::max(first, tableStart); row < std::min(end, tableStart + table.rows.size());
                     ++row) {
                    if (!std::exchange(begun, true))
                        require(sqlite3_exec(connection, "begin", nullptr, nullptr, nullptr) == SQLITE_OK, "begin");
                    for (int column = 0; column < table.columns; ++column)
                        bindValue(insert, column + 1, table.rows[row - tableStart][column]);
                    require(sqlite3_step(insert) == SQLITE_DONE, "a bare insert into " + table.name);
                    sqlite3_reset(insert);
                }
                tableStart += table.rows.size();
            }
            if (begun)
                require(sqlite3_exec(connection, "commit", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
        }
    }

private:
    const std::vector<StoredFile>& files_;
    std::vector<Connection> connections_;
    /// By file, then by table; finalised before the connections close.
    std::vector<std::vector<Prepared>> inserts_;
};

} // namespace bench
