#pragma once

#include "store/database/database.h"

namespace KVNPlatform {

/// A transaction that holds its file's mutex until it ends, so that no other thread writes meanwhile. A statement
/// that fails does not undo the others, unless SQLite has rolled back the whole transaction for it, as on a full disk:
/// then every later statement and the commit fail. Without commit() it is rolled back.
///
/// On the thread that holds it, the table operations on that file, and the transactions begun there, join it as
/// nested ones: they are undone alone when they fail, but stored only with the outer one, in its one commit.
class Transaction {
public:
    enum class Nesting {
        /// A savepoint, so that what the nested one wrote is undone when it ends without commit().
        Savepoint,
        /// For a single statement followed by commit(), since SQLite undoes a statement that fails by itself. A
        /// savepoint costs its sub-journal's pages, and a batch of rows stored one at a time would pay that for each.
        Statement,
    };

    /// With no database, or one that cannot begin, every statement and the commit fail.
    explicit Transaction(std::shared_ptr<KVNDatabase> database, Nesting nesting = Nesting::Savepoint);
    ~Transaction();

    /// Whether its statements can still run: false also once SQLite has rolled it back by itself.
    bool isOpen() const { return holds() && !lost(); }
    /// Whether this thread holds a transaction of the database, which its statements then join.
    static bool isHeldHere(const KVNDatabase& database);

    template <SqlBindable... Values>
    KVNDBExecResult run(SqlLiteral<sizeof...(Values)> sql, const Values&... values) {
        return run(sql.text(), SqlValues{MakeVariantData(values)...});
    }
    KVNDBExecResult run(std::string_view sql, const SqlValues& values);

    /// Stores what succeeded. True only when every statement and the commit did.
    bool commit();
    /// Whether commit() has stored the batch, or a nested one has handed it to the outer, though a statement in it may
    /// have failed.
    bool committed() const { return committed_; }

private:
    bool holds() const { return nested_ || lock_.owns_lock(); }
    /// Whether SQLite has ended the transaction by itself, as it does on a full disk.
    bool lost() const;
    void close();

    std::shared_ptr<KVNDatabase> database_;
    bool nested_ = false;
    bool savepoint_ = false;
    std::unique_lock<std::mutex> lock_;
    bool allSucceeded_ = true;
    bool committed_ = false;
};

} // namespace KVNPlatform
