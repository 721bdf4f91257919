#include "store/database/database.h"

#include "base/log.h"
#include "base/strings.h"
#include "store/database/storage_notice.h"

#include <sqlite3.h>

#include <thread>

namespace KVNPlatform {

namespace {

constexpr int kBusyTimeoutMs = 30000;
/// How long a file that is being closed waits for the cursors that other threads still read.
constexpr auto kCloseWait = std::chrono::seconds(5);
constexpr auto kCloseWaitStep = std::chrono::milliseconds(10);

// Part of the file format: a file written with one page size cannot be read with another.
constexpr char kPageSizePragma[] = "PRAGMA cipher_page_size=4096";

int execute(Connection& connection, const char* sql) {
    return connection.check(sqlite3_exec(connection.handle(), sql, nullptr, nullptr, nullptr));
}

std::shared_ptr<Connection> connectTo(const char* path, int& code,
                                      int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
    sqlite3* handle = nullptr;
    code = sqlite3_open_v2(path, &handle, flags, nullptr);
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

bool applyKey(Connection& connection, const std::string& key, const std::string& path) {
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
bool applySettings(Connection& connection, const std::string& path) {
    for (const ConnectionSetting& setting : kConnectionSettings) {
        const int code = execute(connection, setting.pragma);
        if (code != SQLITE_OK)
            LOG_ERROR("Set {} failed. code({}), path= {}", setting.name, code, path);
        if (connection.isDamaged())
            return false;
    }
    return true;
}

/// Reads every page, so that damage shows now rather than as rows that are silently missing later.
bool passesQuickCheck(const std::shared_ptr<Connection>& connection, const std::string& path) {
    Statement check(connection, "PRAGMA quick_check");
    const int code = check.handle() ? check.step() : check.prepareCode();
    const auto* verdict = code == SQLITE_ROW ? sqlite3_column_text(check.handle(), 0) : nullptr;
    const std::string_view finding = verdict ? reinterpret_cast<const char*>(verdict) : "";
    if (code != SQLITE_ROW)
        LOG_ERROR("[Database] the quick check failed. code({}), path= {}", code, path);
    else if (finding != "ok")
        connection->check(SQLITE_CORRUPT);
    if (code == SQLITE_ROW && finding != "ok")
        LOG_ERROR("[Database] the quick check finds: {}", finding);
    return code == SQLITE_ROW && !connection->isDamaged();
}

int codeOfUpdate(int stepCode, std::string_view sql) {
    if (stepCode == SQLITE_DONE)
        return SQLITE_OK;
    // Callers provoke these on purpose, to learn that a row exists.
    if (stepCode == SQLITE_CONSTRAINT || stepCode == SQLITE_ERROR)
        return SQLITE_ERROR;
    LOG_ERROR("ExecUpdate sql failed. code({}), sql= {}", stepCode, sql);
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
    damagedAtOpen_ = false;
    auto connection = openFile(path);
    if (!connection)
        return false;
    sqlite3_busy_timeout(connection->handle(), kBusyTimeoutMs);
    const bool usable =
        applyKey(*connection, key, path) && applySettings(*connection, path) && passesQuickCheck(connection, path);
    damagedAtOpen_ = connection->isDamaged();
    if (!usable)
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

void KVNDatabase::CloseAndWait() {
    std::weak_ptr<Connection> closing;
    {
        const std::lock_guard lock(connectionMutex_);
        closing = std::exchange(connection_, nullptr);
    }
    for (auto waited = std::chrono::milliseconds(0); !closing.expired() && waited < kCloseWait;
         waited += kCloseWaitStep)
        std::this_thread::sleep_for(kCloseWaitStep);
    if (!closing.expired())
        LOG_ERROR("[Database] a cursor still reads {}", path_);
}

bool KVNDatabase::isDamaged() const {
    const auto open = connection();
    return damagedAtOpen_ || (open && open->isDamaged());
}

bool KVNDatabase::Checkpoint() {
    const std::lock_guard lock(mutex_);
    const auto open = connection();
    if (!open)
        return false;
    const int code = sqlite3_wal_checkpoint_v2(open->handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (code != SQLITE_OK)
        LOG_WARN("Checkpoint failed. code({}), path= {}", code, path_);
    return code == SQLITE_OK;
}

int KVNDatabase::totalChanges() const {
    const auto open = connection();
    return open ? sqlite3_total_changes(open->handle()) : 0;
}

std::shared_ptr<Connection> KVNDatabase::connection() const {
    const std::lock_guard lock(connectionMutex_);
    return connection_;
}

bool KVNDatabase::BeginTransaction() {
    changesBeforeTransaction_ = totalChanges();
    return ExecUpdate("begin transaction \"\"").succeeded();
}

bool KVNDatabase::CommitTransaction() {
    const bool stores = totalChanges() != changesBeforeTransaction_;
    if (ExecUpdate("commit transaction \"\"").succeeded()) {
        // A commit with nothing to store writes nothing, and so finds room on any disk.
        if (stores)
            noteWriteOutcome(SQLITE_OK, path_);
        return true;
    }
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
    const int code = statement.step();
    if (code != SQLITE_DONE)
        noteWriteOutcome(code, path_);
    return resultOf(*open, codeOfUpdate(code, sql));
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
    if (code != SQLITE_OK)
        noteWriteOutcome(code, path_);
    return code == SQLITE_OK ? resultOf(*open, code) : KVNDBExecResult{code};
}

std::shared_ptr<Connection> openToRead(const std::string& path, const std::string& key) {
    int code = SQLITE_OK;
    auto connection = connectTo(path.c_str(), code, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    if (!connection) {
        LOG_ERROR("Open sql failed. code({}), path= {}", code, path);
        return nullptr;
    }
    sqlite3_busy_timeout(connection->handle(), kBusyTimeoutMs);
    return applyKey(*connection, key, path) ? connection : nullptr;
}

} // namespace KVNPlatform
