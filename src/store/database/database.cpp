#include "store/database/database.h"

#include "base/log.h"
#include "base/strings.h"

#include <sqlite3.h>

namespace KVNPlatform {

namespace {

constexpr int kBusyTimeoutMs = 30000;

// Part of the file format: a file written with one page size cannot be read with another.
constexpr char kPageSizePragma[] = "PRAGMA cipher_page_size=4096";

struct Setting {
    const char* name;
    const char* pragma;
};

constexpr Setting kSettings[] = {
    {"WAL mode", "PRAGMA journal_mode = WAL"},
    {"wal_autocheckpoint", "PRAGMA wal_autocheckpoint=5000;"},
    {"SYNCHRONOUS", "PRAGMA SYNCHRONOUS=NORMAL;"},
};

int execute(const Connection& connection, const char* sql) {
    return sqlite3_exec(connection.handle(), sql, nullptr, nullptr, nullptr);
}

std::shared_ptr<Connection> connectTo(const char* path, int& code) {
    sqlite3* handle = nullptr;
    code = sqlite3_open_v2(path, &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Even a failed open gives a handle that has to be closed.
    auto connection = std::make_shared<Connection>(handle);
    return code == SQLITE_OK ? connection : nullptr;
}

std::shared_ptr<Connection> openFile(const std::string& path) {
    int code = SQLITE_OK;
    if (auto connection = connectTo(path.c_str(), code))
        return connection;
    LOG_ERROR("Open sql failed. code({}), path= {}", code, path);
    return connectTo(toQString(path).toLocal8Bit().constData(), code);
}

bool applyKey(const Connection& connection, const std::string& key, const std::string& path) {
    if (key.empty())
        return true;
    int code = sqlite3_key(connection.handle(), key.data(), static_cast<int>(key.size()));
    if (code == SQLITE_OK)
        code = execute(connection, kPageSizePragma);
    if (code != SQLITE_OK)
        LOG_ERROR("Set key failed. code({}), path= {}", code, path);
    return code == SQLITE_OK;
}

/// The first of these is also the first read of the file, and so the test of the key.
bool applySettings(const Connection& connection, const std::string& path) {
    for (const Setting& setting : kSettings) {
        const int code = execute(connection, setting.pragma);
        if (code != SQLITE_OK)
            LOG_ERROR("Set {} failed. code({}), path= {}", setting.name, code, path);
        if (code == SQLITE_NOTADB)
            return false;
    }
    return true;
}

int codeOfUpdate(int stepCode, std::string_view sql) {
    if (stepCode == SQLITE_DONE)
        return SQLITE_OK;
    // Callers provoke these on purpose, to learn that a row exists.
    if (stepCode == SQLITE_CONSTRAINT || stepCode == SQLITE_ERROR)
        return SQLITE_ERROR;
    LOG_DEBUG("ExecUpdate sql failed. code({}), sql= {}", stepCode, sql);
    return stepCode == SQLITE_BUSY || stepCode == SQLITE_ROW ? stepCode : SQLITE_ERROR;
}

KVNDBExecResult resultOf(const Connection& connection, int code) {
    return {code, sqlite3_changes(connection.handle()), sqlite3_last_insert_rowid(connection.handle())};
}

} // namespace

bool KVNDatabase::Open(const std::string& path, const std::string& key) {
    if (path.empty())
        return false;
    Close();
    auto connection = openFile(path);
    if (!connection)
        return false;
    sqlite3_busy_timeout(connection->handle(), kBusyTimeoutMs);
    if (!applyKey(*connection, key, path) || !applySettings(*connection, path))
        return false;

    const std::lock_guard lock(connectionMutex_);
    connection_ = std::move(connection);
    path_ = path;
    return true;
}

void KVNDatabase::Close() {
    const std::lock_guard lock(connectionMutex_);
    if (connection_)
        LOG_DEBUG("Close db ------ path= {}", path_);
    connection_.reset();
}

std::shared_ptr<Connection> KVNDatabase::connection() const {
    const std::lock_guard lock(connectionMutex_);
    return connection_;
}

bool KVNDatabase::BeginTransaction() {
    return ExecUpdate("begin transaction \"\"").succeeded();
}

bool KVNDatabase::CommitTransaction() {
    if (ExecUpdate("commit transaction \"\"").succeeded())
        return true;
    if (isInTransaction())
        RollbackTransaction();
    return false;
}

bool KVNDatabase::RollbackTransaction() {
    return ExecUpdate("rollback transaction \"\"").succeeded();
}

bool KVNDatabase::isInTransaction() const {
    const auto open = connection();
    return open && !sqlite3_get_autocommit(open->handle());
}

KVNDBExecResult KVNDatabase::ExecUpdate(std::string_view sql, const SqlValues& values) {
    const auto open = connection();
    if (!open)
        return {};
    Statement statement(open, sql);
    if (!statement.handle())
        return {statement.prepareCode()};
    if (!statement.bind(values))
        return {};
    return resultOf(*open, codeOfUpdate(sqlite3_step(statement.handle()), sql));
}

std::shared_ptr<KVNDBResultSet> KVNDatabase::ExecQuery(std::string_view sql, SqlValues values) {
    auto open = connection();
    if (!open)
        return nullptr;
    Statement statement(std::move(open), sql);
    if (!statement.handle())
        return nullptr;
    if (!statement.bind(values)) {
        LOG_ERROR("ExecQuery sql idx != queryCount failed. code(0), sql= {}", sql);
        return nullptr;
    }
    // Moving the list leaves its elements, which are bound by address, where they are.
    return std::make_shared<KVNDBResultSet>(std::move(statement), std::move(values));
}

KVNDBExecResult KVNDatabase::Exec(const std::string& sql) {
    const auto open = connection();
    if (!open)
        return {};
    const int code = execute(*open, sql.c_str());
    return code == SQLITE_OK ? resultOf(*open, code) : KVNDBExecResult{code};
}

} // namespace KVNPlatform
