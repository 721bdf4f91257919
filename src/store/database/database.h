#pragma once

#include "store/database/result_set.h"

namespace KVNPlatform {

/// What became of one statement.
struct KVNDBExecResult {
    /// There was no connection, or the values did not fit the placeholders.
    static constexpr int kNotRun = -1;

    /// 0 on success, else SQLite's code. A broken constraint and any other error while running are 1.
    int code = kNotRun;
    int changes = 0;
    int64_t lastInsertRowId = 0;

    bool succeeded() const { return code == 0; }
};

/// What every connection sets once it is keyed, in this order.
struct ConnectionSetting {
    const char* name;
    const char* pragma;
};

// The log is folded back into the file every 5000 pages: seldom, since each fold writes and syncs the file, and
// reused from its start afterwards, so that its size stays where the busiest spell left it.
inline constexpr ConnectionSetting kConnectionSettings[] = {
    {"WAL mode", "PRAGMA journal_mode = WAL"},
    {"wal_autocheckpoint", "PRAGMA wal_autocheckpoint=5000;"},
    {"SYNCHRONOUS", "PRAGMA SYNCHRONOUS=NORMAL;"},
};

/// One encrypted database file, usable from any thread. All threads share its transaction, so a writer holds
/// GetMutex() from the beginning to the commit; Transaction does that.
class KVNDatabase {
public:
    ~KVNDatabase() { Close(); }

    /// Creates the file if need be; an empty key leaves it unencrypted. False, leaving the file as it is, when it
    /// is damaged or has another key; isDamaged() then tells so.
    [[nodiscard]] bool Open(const std::string& path, const std::string& key);
    /// Later statements fail. A cursor that is still open may be read to its end.
    void Close();
    /// Closes, and waits a while for the cursors that other threads still read, so that the file is no longer open
    /// when this returns.
    void CloseAndWait();
    /// The file failed its check at Open, or a statement has found it damaged since.
    bool isDamaged() const;

    /// Folds the write-ahead log into the file and empties it, once no transaction runs, so that the file alone holds
    /// everything. Later writes go on as before.
    bool Checkpoint();

    std::mutex& GetMutex() { return mutex_; }

    bool BeginTransaction();
    /// Rolls back when it fails, so that the next transaction can begin.
    bool CommitTransaction();
    bool RollbackTransaction();
    bool isInTransaction() const;

    /// Runs one statement that gives no rows: ExecUpdate("DELETE FROM tq_group WHERE groupId=?", groupId).
    template <SqlBindable... Values>
    KVNDBExecResult ExecUpdate(SqlLiteral<sizeof...(Values)> sql, const Values&... values) {
        return ExecUpdate(sql.text(), SqlValues{MakeVariantData(values)...});
    }

    /// A cursor before the first row; null on failure.
    template <SqlBindable... Values>
    std::shared_ptr<KVNDBResultSet> ExecQuery(SqlLiteral<sizeof...(Values)> sql, const Values&... values) {
        return ExecQuery(sql.text(), SqlValues{MakeVariantData(values)...});
    }

    // For SQL derived from a table's description.
    KVNDBExecResult ExecUpdate(std::string_view sql, const SqlValues& values);
    std::shared_ptr<KVNDBResultSet> ExecQuery(std::string_view sql, SqlValues values);
    KVNDBExecResult Exec(const std::string& sql);

private:
    std::shared_ptr<Connection> connection() const;
    /// The rows that the connection's statements have changed so far.
    int totalChanges() const;

    std::mutex mutex_;

    /// Some readers do without `mutex_`, so the connection has a lock of its own.
    mutable std::mutex connectionMutex_;
    std::shared_ptr<Connection> connection_;
    std::string path_;
    std::atomic<bool> damagedAtOpen_ = false;
    std::atomic<int> changesBeforeTransaction_ = 0;
};

/// A connection that only reads the file, keyed as Open keys it but without its settings and checks: for what can still
/// be read of a damaged file. Null when it cannot be opened or keyed.
std::shared_ptr<Connection> openToRead(const std::string& path, const std::string& key);

} // namespace KVNPlatform
