#pragma once

#include "store/database/sql_value.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace KVNPlatform {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};

/// An SQLite handle with the prepared statements that nobody is using. Each statement in use shares it, so it is
/// never closed under one.
class Connection {
public:
    using Prepared = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    /// Takes over the handle.
    explicit Connection(sqlite3* handle) : handle_(handle) {}
    ~Connection();

    sqlite3* handle() const { return handle_; }

    /// A statement prepared earlier, now the caller's alone; null when none is idle.
    Prepared takeIdle(std::string_view sql);
    void keepIdle(Prepared statement);

    /// Gives the code back, and remembers it when it says that the file is damaged. Any thread.
    int check(int code);
    /// The file has shown damage; nothing more should be read from it or written to it.
    bool isDamaged() const { return damaged_; }

private:
    sqlite3* const handle_;
    std::atomic<bool> damaged_ = false;
    std::mutex mutex_;
    /// The keys are the statements' own copies of their texts.
    std::unordered_map<std::string_view, Prepared> idle_;
};

/// A prepared statement, on loan from its connection to one user.
class Statement {
public:
    Statement(std::shared_ptr<Connection> connection, std::string_view sql);
    Statement(Statement&&) = default;
    ~Statement();

    /// Null when the text could not be prepared; prepareCode() then says why.
    sqlite3_stmt* handle() const { return prepared_.get(); }
    int prepareCode() const { return prepareCode_; }
    /// sqlite3_step, with its code checked by the connection.
    int step();

    /// False unless each placeholder got one value. Texts are not copied: the values must outlive the last step.
    [[nodiscard]] bool bind(const SqlValues& values);

private:
    int BindObjectToStatement(const KVNVariant_IData& value, int index);

    std::shared_ptr<Connection> connection_;
    Connection::Prepared prepared_;
    int prepareCode_ = 0;
};

} // namespace KVNPlatform
