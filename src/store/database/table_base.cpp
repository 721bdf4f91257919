#include "store/database/table_base.h"

#include "store/database/database_manager.h"

#include <fmt/format.h>

namespace KVNDB {

bool TableBase::SetUser(const std::string& userKey, const std::string& dbFile) {
    BindUser(userKey, dbFile);
    InitTable();
    return true;
}

void TableBase::BindUser(const std::string& userKey, const std::string& dbFile) {
    const std::lock_guard lock(bindingMutex_);
    if (binding_.userKey.empty() || binding_.userKey != userKey)
        binding_ = {userKey, dbFile};
}

void TableBase::InitTable() {
    GetDatabase();
}

void TableBase::installIn(const std::shared_ptr<KVNPlatform::KVNDatabase>& database) const {
    const std::lock_guard lock(installMutex_);
    // The file decides, not the user key: the same key names another file in another environment, a file that could
    // not be opened at the last login deserves a second try, and a damaged file gives way to a fresh one.
    if (database != installedIn_.lock() && schema_.install(database))
        installedIn_ = database;
}

TableBase::Binding TableBase::binding() const {
    const std::lock_guard lock(bindingMutex_);
    return binding_;
}

std::shared_ptr<KVNPlatform::KVNDatabase> TableBase::GetDatabase() const {
    const auto [userKey, dbFile] = binding();
    auto database = KVNPlatform::KVNDatabaseManager::GetInstance().GetDatabase(userKey, dbFile);
    if (database)
        installIn(database);
    return database;
}

int TableBase::CountWhere(const Where& where) const {
    const Query query = select(fmt::format("COUNT({})", schema_.firstColumn()), where);
    if (!query.database)
        return -1;
    return query.next() ? query.cursor->GetInt(0) : 0;
}

bool TableBase::DeleteWhere(const Where& where) {
    Transaction transaction(GetDatabase(), Transaction::Nesting::Statement);
    transaction.run("DELETE FROM " + schema_.name() + where.clause(), where.values());
    return transaction.commit();
}

TableBase::Query TableBase::select(std::string_view columnList, const Where& where) const {
    Query query{GetDatabase()};
    if (!query.database)
        return query;
    if (!schema_.readsWithoutMutex() && !Transaction::isHeldHere(*query.database))
        query.lock = std::unique_lock(query.database->GetMutex());
    const std::string sql = fmt::format("SELECT {} FROM {}{}", columnList, schema_.name(), where.clause());
    query.cursor = query.database->ExecQuery(sql, where.values());
    return query;
}

bool TableBase::runUpdate(std::string_view assignments, KVNPlatform::SqlValues values, const Where& where) {
    values.insert(values.end(), where.values().begin(), where.values().end());
    Transaction transaction(GetDatabase(), Transaction::Nesting::Statement);
    transaction.run(fmt::format("UPDATE {} SET {}{}", schema_.name(), assignments, where.clause()), values);
    return transaction.commit();
}

} // namespace KVNDB
