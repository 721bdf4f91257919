#include "store/database/transaction.h"

#include <algorithm>
#include <vector>

namespace KVNPlatform {
namespace {

constexpr char kSavepoint[] = "nested";

/// The databases whose outer transaction this thread holds.
thread_local std::vector<const KVNDatabase*> held;

} // namespace

bool Transaction::isHeldHere(const KVNDatabase& database) {
    return std::ranges::count(held, &database) > 0;
}

Transaction::Transaction(std::shared_ptr<KVNDatabase> database, Nesting nesting) : database_(std::move(database)) {
    if (!database_)
        return;
    if (isHeldHere(*database_)) {
        // Outside a transaction a savepoint would begin one of its own, and commit what the outer one lost.
        savepoint_ = nesting == Nesting::Savepoint && !lost();
        nested_ = !savepoint_ || database_->Exec(std::string("savepoint ") + kSavepoint).succeeded();
        return;
    }
    lock_ = std::unique_lock(database_->GetMutex());
    if (database_->BeginTransaction())
        held.push_back(database_.get());
    else
        lock_.unlock();
}

Transaction::~Transaction() {
    if (!holds())
        return;
    // A joined statement has nothing of its own to undo: a rollback would take the outer transaction with it.
    if (!lost() && !nested_) {
        database_->RollbackTransaction();
    } else if (!lost() && savepoint_) {
        database_->Exec(std::string("rollback to ") + kSavepoint);
        database_->Exec(std::string("release ") + kSavepoint);
    }
    close();
}

bool Transaction::lost() const {
    return !database_->isInTransaction();
}

void Transaction::close() {
    if (std::exchange(nested_, false))
        return;
    std::erase(held, database_.get());
    lock_.unlock();
}

KVNDBExecResult Transaction::run(std::string_view sql, const SqlValues& values) {
    // On a full disk SQLite rolls back the whole transaction by itself, whichever statement of it failed. The rest of
    // the batch must not then be stored row by row, so every statement fails until the outer transaction has ended.
    if (!isOpen()) {
        allSucceeded_ = false;
        return {};
    }
    const KVNDBExecResult result = database_->ExecUpdate(sql, values);
    allSucceeded_ &= result.succeeded();
    return result;
}

bool Transaction::commit() {
    if (!holds())
        return false;
    if (lost())
        committed_ = false;
    else if (!nested_)
        committed_ = database_->CommitTransaction();
    else
        committed_ = !savepoint_ || database_->Exec(std::string("release ") + kSavepoint).succeeded();
    close();
    return committed_ && allSucceeded_;
}

} // namespace KVNPlatform
