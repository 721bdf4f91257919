#pragma once

#include "store/database/database.h"

namespace KVNPlatform {

/// A transaction that holds its file's mutex until it ends, so no table operation on that file may be called
/// meanwhile. A statement that fails does not undo the others. Without commit() it is rolled back.
class Transaction {
public:
    /// With no database, or one that cannot begin, every statement and the commit fail.
    explicit Transaction(std::shared_ptr<KVNDatabase> database);
    ~Transaction();

    bool isOpen() const { return lock_.owns_lock(); }

    template <SqlBindable... Values>
    KVNDBExecResult run(SqlLiteral<sizeof...(Values)> sql, const Values&... values) {
        return run(sql.text(), SqlValues{MakeVariantData(values)...});
    }
    KVNDBExecResult run(std::string_view sql, const SqlValues& values);

    /// Stores what succeeded. True only when every statement and the commit did.
    bool commit();

private:
    std::shared_ptr<KVNDatabase> database_;
    std::unique_lock<std::mutex> lock_;
    bool allSucceeded_ = true;
};

} // namespace KVNPlatform
