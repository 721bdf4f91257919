#pragma once

#include "base/singleton.h"
#include "store/database/table_base.h"

namespace KVNDB {

/// The base of a table's access object. It derives every statement from the fields of `Record`, or of a record that
/// has some of its columns. A table makes public those operations that it has, and names its others.
template <class Dao, class Record>
class Table : public TableBase, public KVNS::Singleton<Dao> {
protected:
    explicit Table(TableDefinition definition) : TableBase(Schema(std::move(definition), kColumnsOf<Record>)) {}

    /// False when the row's key is taken. The new row id goes to `rowId`, not into the record.
    bool Insert(RowRef<Record> record, int64_t* rowId = nullptr) {
        Transaction transaction(GetDatabase(), Transaction::Nesting::Statement);
        const auto result = runInsert(transaction, *record);
        const bool stored = transaction.commit();
        if (stored && rowId)
            *rowId = result.lastInsertRowId;
        return stored;
    }

    /// One transaction. It stores the rows that it can and is true only if that was all of them. Where the database
    /// hands out the key, each stored row gets its own.
    bool InsertList(const Rows<Record>& rows) {
        return writeList(rows, [this](Transaction& transaction, Record& record) { insertIn(transaction, record); });
    }

    /// Rewrites each row, found by its first column. One transaction, with the result of InsertList.
    bool UpdateList(const Rows<Record>& rows) {
        return writeList(rows, [this](Transaction& transaction, Record& record) { updateIn(transaction, record); });
    }

    Rows<Record> SelectWhere(const Where& where) const { return selectAll<Record>(where); }

    /// One row of InsertList, in the caller's transaction.
    bool insertIn(Transaction& transaction, Record& record) {
        const auto result = runInsert(transaction, record);
        if constexpr (std::is_same_v<decltype(firstField(record)), int64_t&>) {
            if (result.succeeded() && schema().hasAutoKey())
                firstField(record) = result.lastInsertRowId;
        }
        return result.succeeded();
    }

    /// One row of UpdateList, in the caller's transaction.
    bool updateIn(Transaction& transaction, const Record& record) {
        static const std::string kKeyCondition = " WHERE " + std::string(kColumnsOf<Record>.front().name) + "=?";
        static const std::string kSql = "UPDATE " + schema().name() + " SET " + assignments<Record>() + kKeyCondition;
        KVNPlatform::SqlValues values = valuesOf(record);
        values.push_back(values.front());
        return transaction.run(kSql, values).succeeded();
    }

    /// Writes every field of the record, also one that is part of a key.
    template <class Columns>
    bool update(RowRef<Columns> record, const Where& where) {
        return runUpdate(assignments<Columns>(), valuesOf(*record), where);
    }

    /// Writes only the columns in which the two differ, so that the indexes of the others are left as they are:
    /// each index that a statement names costs a page in the log. True, and nothing written, when none differs.
    bool updateChanged(const Record& before, const Record& after, const Where& where) {
        const KVNPlatform::SqlValues old = valuesOf(before);
        KVNPlatform::SqlValues values = valuesOf(after);
        std::string assignments;
        size_t changed = 0;
        for (size_t at = 0; at < values.size(); ++at) {
            if (values[at] == old[at])
                continue;
            assignments.append(changed == 0 ? "" : ", ").append(kColumnsOf<Record>[at].name).append("=?");
            values[changed++] = std::move(values[at]);
        }
        values.resize(changed);
        return changed == 0 || runUpdate(assignments, std::move(values), where);
    }

    template <class Columns = Record>
    Row<Columns> selectFirst(const Where& where) const {
        const Query query = select(columnList<Columns>(), where);
        return query.next() ? readRow<Columns>(*query.cursor) : nullptr;
    }

    template <class Columns>
    Rows<Columns> selectAll(const Where& where) const {
        return readRows<Columns>(select(columnList<Columns>(), where));
    }

    /// Tells a failure from an empty table.
    std::optional<Rows<Record>> trySelectAll() const {
        const Query query = select(columnList<Record>(), {});
        Rows<Record> rows = readRows<Record>(query);
        return query.failed() ? std::nullopt : std::optional(std::move(rows));
    }

private:
    static auto& firstField(Record& record) { return record.*std::get<0>(Record::kFields); }

    template <class Columns>
    static const std::string& columnList() {
        static const std::string kText = joinNames(kColumnsOf<Columns>, " ,");
        return kText;
    }

    template <class Columns>
    static const std::string& assignments() {
        static const std::string kText = joinNames(kColumnsOf<Columns>, ", ", "=?");
        return kText;
    }

    template <class Columns>
    static Rows<Columns> readRows(const Query& query) {
        Rows<Columns> rows;
        while (query.next())
            rows.push_back(readRow<Columns>(*query.cursor));
        return rows;
    }

    KVNPlatform::KVNDBExecResult runInsert(Transaction& transaction, const Record& record) {
        return transaction.run(schema().insertSql(), valuesOf(record, /*withoutFirst=*/schema().hasAutoKey()));
    }

    template <class WriteRow>
    bool writeList(const Rows<Record>& rows, WriteRow writeRow) {
        if (rows.empty())
            return true;
        Transaction transaction(GetDatabase());
        for (const Row<Record>& row : rows)
            writeRow(transaction, *row);
        return transaction.commit();
    }
};

/// Points each of these tables at the user's file.
template <class... Daos>
void bindTables(const std::string& userKey, const std::string& dbFile) {
    (Daos::instance()->SetUser(userKey, dbFile), ...);
}

} // namespace KVNDB
