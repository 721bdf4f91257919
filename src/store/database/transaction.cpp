#include "store/database/transaction.h"

namespace KVNPlatform {

Transaction::Transaction(std::shared_ptr<KVNDatabase> database) : database_(std::move(database)) {
    if (!database_)
        return;
    lock_ = std::unique_lock(database_->GetMutex());
    if (!database_->BeginTransaction())
        lock_.unlock();
}

Transaction::~Transaction() {
    if (isOpen())
        database_->RollbackTransaction();
}

KVNDBExecResult Transaction::run(std::string_view sql, const SqlValues& values) {
    if (!isOpen())
        return {};
    const KVNDBExecResult result = database_->ExecUpdate(sql, values);
    if (!result.succeeded()) {
        allSucceeded_ = false;
        // On a full disk SQLite rolls back by itself. The rest of the batch must not then be stored row by row.
        if (!database_->isInTransaction())
            lock_.unlock();
    }
    return result;
}

bool Transaction::commit() {
    if (!isOpen())
        return false;
    const bool committed = database_->CommitTransaction();
    lock_.unlock();
    return committed && allSucceeded_;
}

} // namespace KVNPlatform
