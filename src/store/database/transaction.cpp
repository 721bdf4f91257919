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
        savepoint_ = nesting == Nesting::Savepoint;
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
    if (!isOpen())
        return;
    // A joined statement has nothing of its own to undo: a rollback would take the outer transaction with it.
    if (!nested_) {
        database_->RollbackTransaction();
    } else if (savepoint_) {
        database_->Exec(std::string("rollback to ") + kSavepoint);
        database_->Exec(std::string("release ") + kSavepoint);
    }
    close();
}

void Transaction::close() {
    if (std::exchange(nested_, false))
        return;
    std::erase(held, database_.get());
    lock_.unlock();
}

KVNDBExecResult Transaction::run(std::string_view sql, const SqlValues& values) {
    if (!isOpen())
        return {};
    const KVNDBExecResult result = database_->ExecUpdate(sql, values);
    if (!result.succeeded()) {
        allSucceeded_ = false;
        // On a full disk SQLite rolls back by itself. The rest of the batch must not then be stored row by row.
        if (!database_->isInTransaction())
            close();
    }
    return result;
}

bool Transaction::commit() {
    if (!isOpen())
        return false;
    if (!nested_)
        committed_ = database_->CommitTransaction();
    else
        committed_ = !savepoint_ || database_->Exec(std::string("release ") + kSavepoint).succeeded();
    close();
    return committed_ && allSucceeded_;
}

} // namespace KVNPlatform
