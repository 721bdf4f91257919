#include "store/database/connection.h"

#include "base/log.h"

#include <sqlite3.h>

namespace KVNPlatform {

namespace {

constexpr size_t kMaxIdleStatements = 128;
// Longer texts hold a list of ids, and will not be asked for again.
constexpr size_t kMaxIdleSqlLength = 2048;

struct Binder {
    sqlite3_stmt* statement;
    int index;

    int operator()(int32_t value) const { return sqlite3_bind_int(statement, index, value); }
    int operator()(bool value) const { return sqlite3_bind_int(statement, index, value ? 1 : 0); }
    int operator()(int64_t value) const { return sqlite3_bind_int64(statement, index, value); }
    int operator()(double value) const { return sqlite3_bind_double(statement, index, value); }
    int operator()(Null_IData) const { return sqlite3_bind_null(statement, index); }
    int operator()(const std::string& text) const {
        return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
};

} // namespace

void StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

Connection::~Connection() {
    idle_.clear();
    sqlite3_close_v2(handle_);
}

int Connection::check(int code) {
    const int primary = code & 0xff;
    if ((primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) && !damaged_.exchange(true))
        LOG_ERROR("[Database] the file is damaged: code({}), {}", code, sqlite3_db_filename(handle_, "main"));
    return code;
}

Connection::Prepared Connection::takeIdle(std::string_view sql) {
    const std::lock_guard lock(mutex_);
    auto entry = idle_.extract(sql);
    return entry ? std::move(entry.mapped()) : nullptr;
}

void Connection::keepIdle(Prepared statement) {
    const std::string_view sql = sqlite3_sql(statement.get());
    if (sql.size() > kMaxIdleSqlLength)
        return;
    sqlite3_reset(statement.get());
    sqlite3_clear_bindings(statement.get());

    const std::lock_guard lock(mutex_);
    // Starting afresh is cheap, and the statements in steady use are back at once.
    if (idle_.size() >= kMaxIdleStatements)
        idle_.clear();
    idle_.try_emplace(sql, std::move(statement));
}

Statement::Statement(std::shared_ptr<Connection> connection, std::string_view sql)
    : connection_(std::move(connection)), prepared_(connection_->takeIdle(sql)) {
    if (prepared_)
        return;
    sqlite3_stmt* statement = nullptr;
    prepareCode_ = connection_->check(
        sqlite3_prepare_v2(connection_->handle(), sql.data(), static_cast<int>(sql.size()), &statement, nullptr));
    prepared_.reset(statement);
    // SQLite accepts a text that holds no statement, and gives none.
    if (!prepared_ && prepareCode_ == SQLITE_OK)
        prepareCode_ = SQLITE_MISUSE;
}

Statement::~Statement() {
    if (prepared_)
        connection_->keepIdle(std::move(prepared_));
}

int Statement::step() {
    return connection_->check(sqlite3_step(handle()));
}

bool Statement::bind(const SqlValues& values) {
    if (std::ssize(values) != sqlite3_bind_parameter_count(handle()))
        return false;
    int index = 0;
    return std::ranges::all_of(values,
                               [&](const auto& value) { return BindObjectToStatement(value, ++index) == SQLITE_OK; });
}

int Statement::BindObjectToStatement(const KVNVariant_IData& value, int index) {
    return std::visit(Binder{handle(), index}, value);
}

} // namespace KVNPlatform
