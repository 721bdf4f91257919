#include "store/database/salvage.h"

#include "base/files.h"
#include "base/log.h"
#include "store/database/database.h"
#include "store/database/transaction.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <limits>
#include <optional>

namespace KVNPlatform {

namespace {

/// Enough that the commits cost little beside the rows, few enough that the write-ahead log stays small.
constexpr int kRowsPerCommit = 5000;
/// A stretch of ids this narrow that damage made the reading skip is tried id by id, so that the rows on sound pages
/// between two damaged ones are found too. Ids handed out in turn lie a few dozen to a page.
constexpr uint64_t kIdsTriedAlone = 4096;
constexpr int64_t kFirstId = std::numeric_limits<int64_t>::min();
constexpr int64_t kLastId = std::numeric_limits<int64_t>::max();
constexpr const char* kJournalSuffixes[] = {"-wal", "-shm"};
constexpr char kDeclaration[] = "CREATE TABLE ";
constexpr char kSequences[] = "sqlite_sequence";
constexpr char kSchemaPrefix[] = "sqlite_";
/// The defaults that a column may keep: values of their own, which run nothing when a row is written.
constexpr std::string_view kDefaultKeywords[] = {"NULL", "CURRENT_TIME", "CURRENT_DATE", "CURRENT_TIMESTAMP"};
/// Where table_info gives a column's default.
constexpr int kDefaultColumn = 4;
constexpr std::string_view kNumberCharacters = "0123456789.+-eExXabcdefABCDEF";

/// A name as SQL reads it, whatever it holds.
std::string sqlName(std::string_view name) {
    std::string text = "\"";
    for (const char c : name)
        text.append(c == '"' ? 2 : 1, c);
    return text + '"';
}

KVNVariant_IData valueOf(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return static_cast<int64_t>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_NULL:
        return Null_IData{};
    default: {
        // A text's bytes as they are; the program writes no blobs.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(statement, column)));
    }
    }
}

/// The columns of the current row, without the row id in front.
SqlValues columnsOf(const Statement& statement) {
    const int count = sqlite3_column_count(statement.handle());
    SqlValues values;
    values.reserve(static_cast<size_t>(std::max(count - 1, 0)));
    for (int column = 1; column < count; ++column)
        values.push_back(valueOf(statement.handle(), column));
    return values;
}

/// The id halfway between, without overflow.
int64_t between(int64_t low, int64_t high) {
    return low + static_cast<int64_t>((static_cast<uint64_t>(high) - static_cast<uint64_t>(low)) / 2);
}

/// That many ids after `from`, or the last id.
int64_t beyond(int64_t from, uint64_t step) {
    const uint64_t room = static_cast<uint64_t>(kLastId) - static_cast<uint64_t>(from);
    return step >= room ? kLastId : static_cast<int64_t>(static_cast<uint64_t>(from) + step);
}

/// Reads one table of a damaged file in the order of its row ids, from the table's own pages alone.
class TableReader {
public:
    /// Takes the columns of a row; false to stop.
    using Take = std::function<bool(const SqlValues&)>;

    TableReader(const std::shared_ptr<Connection>& connection, std::string_view table)
        : onwards_(connection, "SELECT rowid, * FROM " + sqlName(table) + " NOT INDEXED WHERE rowid>=? ORDER BY rowid"),
          single_(connection, "SELECT rowid, * FROM " + sqlName(table) + " NOT INDEXED WHERE rowid=?") {}

    /// Gives every row that can be read. False when `take` stopped it.
    bool read(const Take& take);
    int64_t unreadable() const { return unreadable_; }

private:
    enum class Seek { Row, End, Damaged };

    static Seek outcome(int code) {
        return code == SQLITE_ROW ? Seek::Row : code == SQLITE_DONE ? Seek::End : Seek::Damaged;
    }
    /// Moves the statement to the first row that it gives for the id.
    static Seek seek(Statement& statement, int64_t id) {
        sqlite3_reset(statement.handle());
        return statement.bind({id}) ? outcome(statement.step()) : Seek::Damaged;
    }
    std::optional<int64_t> findReadable(int64_t failed);
    bool readAlone(int64_t from, int64_t to, const Take& take);

    Statement onwards_;
    Statement single_;
    int64_t unreadable_ = 0;
};

bool TableReader::read(const Take& take) {
    if (!onwards_.handle() || !single_.handle()) {
        ++unreadable_;
        return true;
    }
    int64_t next = kFirstId;
    for (Seek at = seek(onwards_, next);;) {
        for (; at == Seek::Row; at = outcome(onwards_.step())) {
            const int64_t id = sqlite3_column_int64(onwards_.handle(), 0);
            if (!take(columnsOf(onwards_)))
                return false;
            if (id == kLastId)
                return true;
            next = id + 1;
        }
        if (at == Seek::End)
            return true;
        ++unreadable_;
        const std::optional<int64_t> readable = findReadable(next);
        if (!readable)
            return true;
        if (!readAlone(next, *readable, take))
            return false;
        next = *readable;
        at = seek(onwards_, next);
    }
}

/// The first id after `failed` from which the rows can be read again, in order. None when there is none.
std::optional<int64_t> TableReader::findReadable(int64_t failed) {
    // Doubling steps reach beyond the damaged stretch, halving ones then find where it ends. A seek reads the pages
    // on the way to the id, so it fails while the id lies within the stretch and succeeds beyond it.
    int64_t low = failed;
    int64_t high = failed;
    for (int shift = 0;; ++shift) {
        high = shift < 64 ? beyond(failed, uint64_t{1} << shift) : kLastId;
        if (seek(onwards_, high) != Seek::Damaged)
            break;
        if (high == kLastId)
            return std::nullopt;
        low = high;
    }
    for (int64_t middle = between(low, high); middle != low; middle = between(low, high))
        (seek(onwards_, middle) == Seek::Damaged ? low : high) = middle;
    return high;
}

/// Each id of a skipped stretch on its own: one that lies on a sound page between two damaged ones is reached so.
bool TableReader::readAlone(int64_t from, int64_t to, const Take& take) {
    if (static_cast<uint64_t>(to) - static_cast<uint64_t>(from) > kIdsTriedAlone)
        return true;
    for (int64_t id = from; id < to; ++id) {
        if (seek(single_, id) == Seek::Row && !take(columnsOf(single_)))
            return false;
    }
    return true;
}

/// Writes rows in commits of kRowsPerCommit.
class Batches {
public:
    explicit Batches(std::shared_ptr<KVNDatabase> fresh) : fresh_(std::move(fresh)) {}

    /// False once a commit has failed, or a statement has cost the whole batch, as on a full disk. A row that breaks
    /// a constraint is left out alone.
    bool write(std::string_view sql, const SqlValues& values) {
        if (!batch_)
            batch_.emplace(fresh_, Transaction::Nesting::Statement);
        if (!batch_->isOpen())
            return false;
        rowsInBatch_ += batch_->run(sql, values).succeeded() ? 1 : 0;
        return rowsInBatch_ < kRowsPerCommit || commit();
    }
    bool commit() {
        bool committed = true;
        if (batch_) {
            batch_->commit();
            committed = batch_->committed();
        }
        batch_.reset();
        written_ += committed ? std::exchange(rowsInBatch_, 0) : 0;
        return committed;
    }
    int64_t written() const { return written_; }

private:
    std::shared_ptr<KVNDatabase> fresh_;
    std::optional<Transaction> batch_;
    int rowsInBatch_ = 0;
    int64_t written_ = 0;
};

struct Declared {
    std::string name;
    std::string sql;
};

/// The tables that the damaged file declares, of those that its own schema can be read for.
std::vector<Declared> declaredTables(const std::shared_ptr<Connection>& damaged, Salvaged& salvaged) {
    std::vector<Declared> tables;
    TableReader schema(damaged, "sqlite_master");
    schema.read([&](const SqlValues& row) {
        // type, name, tbl_name, rootpage, sql
        const auto* type = row.size() == 5 ? std::get_if<std::string>(&row[0]) : nullptr;
        const auto* name = type ? std::get_if<std::string>(&row[1]) : nullptr;
        const auto* sql = type ? std::get_if<std::string>(&row[4]) : nullptr;
        if (type && *type == "table" && name && sql)
            tables.push_back({*name, *sql});
        return true;
    });
    salvaged.unreadable += schema.unreadable();
    return tables;
}

bool isPlainName(std::string_view name) {
    const auto plain = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    return !name.empty() && !std::isdigit(static_cast<unsigned char>(name.front())) &&
           std::ranges::all_of(name, plain) && !name.starts_with(kSchemaPrefix);
}

bool isLiteral(std::string_view value) {
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
        // Within the quotes a quote comes only doubled.
        const std::string_view text = value.substr(1, value.size() - 2);
        for (size_t at = text.find('\''); at != std::string_view::npos; at = text.find('\'', at + 2)) {
            if (at + 1 == text.size() || text[at + 1] != '\'')
                return false;
        }
        return true;
    }
    const auto sameWord = [&](std::string_view keyword) {
        return std::ranges::equal(value, keyword, [](char a, char b) { return std::toupper(a) == b; });
    };
    return std::ranges::any_of(kDefaultKeywords, sameWord) ||
           (!value.empty() && value.find_first_not_of(kNumberCharacters) == std::string_view::npos);
}

/// Lets a declaration make its own table and do nothing else: no query, no function, no other table.
int onlyMakingTheTable(void* table, int action, const char* first, const char* second, const char*, const char*) {
    const std::string_view name = *static_cast<const std::string*>(table);
    const std::string_view object = first ? first : "";
    switch (action) {
    // The counters of an increasing key live in a table of SQLite's own.
    case SQLITE_CREATE_TABLE:
        return object == name || object == kSequences ? SQLITE_OK : SQLITE_DENY;
    // The index that a key or a unique constraint brings with it.
    case SQLITE_CREATE_INDEX:
        return object.starts_with(kSchemaPrefix) && second && second == name ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_READ:
        return object == name || object.starts_with(kSchemaPrefix) ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

/// Whether the declaration that the damaged file gives for a table makes just that table, with defaults that are
/// values of their own. The file's text is outside input, which a damaged or planted file could have made anything:
/// it is tried on a scratch file in memory first, so that nothing else that it asks for reaches the fresh file.
bool isPlainDeclaration(const Declared& table) {
    if (!isPlainName(table.name) || !table.sql.starts_with(kDeclaration))
        return false;
    sqlite3* handle = nullptr;
    const int opened = sqlite3_open_v2(":memory:", &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const auto scratch = std::make_shared<Connection>(handle);
    if (opened != SQLITE_OK)
        return false;
    sqlite3_set_authorizer(handle, onlyMakingTheTable, const_cast<std::string*>(&table.name));
    sqlite3_stmt* prepared = nullptr;
    const char* rest = nullptr;
    const int code =
        sqlite3_prepare_v2(handle, table.sql.c_str(), static_cast<int>(table.sql.size()), &prepared, &rest);
    const Connection::Prepared statement(prepared);
    const std::string_view after(rest ? rest : "");
    const bool alone = after.find_first_not_of(" \t\r\n;") == std::string_view::npos;
    if (code != SQLITE_OK || !statement || !alone || sqlite3_step(statement.get()) != SQLITE_DONE)
        return false;
    sqlite3_set_authorizer(handle, nullptr, nullptr);
    // A default is worked out when a row is written without the column, and could run anything. The pragma takes
    // no bound values; the name is a plain one.
    Statement columns(scratch, "PRAGMA table_info(" + sqlName(table.name) + ")");
    if (!columns.handle())
        return false;
    int step = SQLITE_ROW;
    while ((step = columns.step()) == SQLITE_ROW) {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(columns.handle(), kDefaultColumn));
        if (value && !isLiteral(value))
            return false;
    }
    return step == SQLITE_DONE;
}

/// Makes the tables as they were declared, in one commit; each of those that can be made is kept. The counters of
/// the tables with an increasing key are kept by SQLite itself.
std::vector<Declared> makeTables(const std::vector<Declared>& declared, const std::shared_ptr<KVNDatabase>& fresh) {
    std::vector<Declared> made;
    Transaction transaction(fresh, Transaction::Nesting::Statement);
    for (const Declared& table : declared) {
        if (!isPlainDeclaration(table)) {
            LOG_ERROR("[Database] table {} is declared otherwise than a plain table, and is left out", table.name);
            continue;
        }
        if (transaction.run(table.sql, {}).succeeded())
            made.push_back(table);
        else
            LOG_ERROR("[Database] table {} cannot be made again", table.name);
    }
    transaction.commit();
    return transaction.committed() ? made : std::vector<Declared>();
}

bool copyRows(const std::shared_ptr<Connection>& damaged, const Declared& table,
              const std::shared_ptr<KVNDatabase>& fresh, Salvaged& salvaged) {
    Batches batches(fresh);
    std::string insert;
    TableReader reader(damaged, table.name);
    const bool whole = reader.read([&](const SqlValues& row) {
        if (insert.empty()) {
            const std::vector placeholders(row.size(), '?');
            insert = fmt::format("INSERT INTO {} VALUES ({})", sqlName(table.name), fmt::join(placeholders, ","));
        }
        return batches.write(insert, row);
    });
    const bool written = batches.commit() && whole;
    salvaged.rows += batches.written();
    salvaged.unreadable += reader.unreadable();
    return written;
}

/// So that no id is handed out twice, also that of a row that was lost with its page.
void keepCounters(const std::shared_ptr<Connection>& damaged, const std::shared_ptr<KVNDatabase>& fresh) {
    Batches batches(fresh);
    TableReader(damaged, kSequences).read([&](const SqlValues& row) {
        return row.size() == 2 &&
               batches.write("INSERT INTO sqlite_sequence SELECT ?1, ?2 WHERE NOT EXISTS "
                             "(SELECT 1 FROM sqlite_sequence WHERE name=?1)",
                             row) &&
               batches.write("UPDATE sqlite_sequence SET seq=?2 WHERE name=?1 AND seq<?2", row);
    });
    batches.commit();
}

} // namespace

Salvaged salvageRows(const std::string& keptAs, const std::string& key, const std::shared_ptr<KVNDatabase>& fresh) {
    const auto started = std::chrono::steady_clock::now();
    // Reading leaves journal files of its own, which are no part of what was kept.
    std::vector<std::string> journals;
    for (const char* suffix : kJournalSuffixes) {
        if (!fileExistsStd(keptAs + suffix))
            journals.push_back(keptAs + suffix);
    }
    Salvaged salvaged;
    if (const auto damaged = openToRead(keptAs, key)) {
        const std::vector<Declared> tables = makeTables(declaredTables(damaged, salvaged), fresh);
        const bool whole = std::ranges::all_of(tables, [&](const Declared& table) {
            ++salvaged.tables;
            return copyRows(damaged, table, fresh, salvaged);
        });
        if (whole)
            keepCounters(damaged, fresh);
        else
            LOG_ERROR("[Database] the rows of {} could not all be written", keptAs);
    }
    for (const std::string& journal : journals)
        removePathStd(journal);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    LOG_WARN("[Database] {} rows of {} tables read back from {} in {} ms; {} stretches could not be read",
             salvaged.rows, salvaged.tables, keptAs, took.count(), salvaged.unreadable);
    return salvaged;
}

} // namespace KVNPlatform
