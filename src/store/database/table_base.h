#pragma once

#include "store/database/row.h"
#include "store/database/transaction.h"
#include "store/database/where.h"

namespace KVNDB {

/// The part of a table's access object that does not depend on its record. Any thread may call it.
///
/// Each write is a transaction of its own, and is true also when it matches no row. Without a database (no user is
/// set, or the file cannot be opened) writes are false and reads are empty.
class TableBase {
public:
    /// Binds the table to the user's file, and creates or upgrades it there. Always true. While the key stays the
    /// same, so does the file name.
    bool SetUser(const std::string& userKey, const std::string& dbFile);
    /// Binds it without opening the file, which the first use, or InitTable on another thread, then does.
    void BindUser(const std::string& userKey, const std::string& dbFile);
    void InitTable();

    /// For a Transaction with statements of the caller's own, with the table created in it. Null when there is no
    /// database.
    std::shared_ptr<KVNPlatform::KVNDatabase> GetDatabase() const;

protected:
    using Transaction = KVNPlatform::Transaction;

    /// The rows of a SELECT, with the file's mutex held for as long as they are read.
    struct Query {
        std::shared_ptr<KVNPlatform::KVNDatabase> database;
        std::unique_lock<std::mutex> lock;
        std::shared_ptr<KVNPlatform::KVNDBResultSet> cursor;

        bool next() const { return cursor && cursor->next(); }
        bool failed() const { return !cursor || cursor->failed(); }
    };

    explicit TableBase(Schema schema) : schema_(std::move(schema)) {}
    ~TableBase() = default;

    /// 0 when the query fails, but -1 without a database.
    int CountWhere(const Where& where) const;
    bool DeleteWhere(const Where& where);

    Query select(std::string_view columnList, const Where& where) const;
    bool runUpdate(std::string_view assignments, KVNPlatform::SqlValues values, const Where& where);

    const Schema& schema() const { return schema_; }

private:
    struct Binding {
        std::string userKey;
        std::string dbFile;
    };

    Binding binding() const;
    /// Creates or upgrades the table, unless that has been done in this database.
    void installIn(const std::shared_ptr<KVNPlatform::KVNDatabase>& database) const;

    const Schema schema_;

    /// Held while the table is created or upgraded.
    mutable std::mutex installMutex_;
    mutable std::weak_ptr<KVNPlatform::KVNDatabase> installedIn_;

    /// Tasks of the last user may still be running while the next one is set.
    mutable std::mutex bindingMutex_;
    Binding binding_;
};

} // namespace KVNDB
