#pragma once

#include "store/database/table.h"
#include "store/tables/database_files.h"

namespace KVNDB {

/// A setting of the installation.
struct TqGlobalconfigex {
    std::string gkey;
    std::string value;

    static constexpr auto kFields = std::tuple{&TqGlobalconfigex::gkey, &TqGlobalconfigex::value};
};

/// The rows behind CGlobalConfigBiz. In kGlobalConfigFile.
class TqGlobalconfigexDao : public Table<TqGlobalconfigexDao, TqGlobalconfigex> {
public:
    TqGlobalconfigexDao() : Table({.name = "tq_globalconfigex", .declarations = {{"gkey", kTextKey}}}) {}

    using Table::Insert;
    using Table::SelectWhere;

    Row<TqGlobalconfigex> SelectByGkey(const std::string& gkey) const { return selectFirst({"gkey=?", gkey}); }
    bool UpdateByGkey(const std::string& gkey, RowRef<TqGlobalconfigex> row) { return update(row, {"gkey=?", gkey}); }
    bool DeleteByGkey(const std::string& gkey) { return DeleteWhere({"gkey=?", gkey}); }
};

/// A setting as earlier versions stored it.
struct TqGlobalconfig {
    std::string key;
    std::string value;

    static constexpr auto kFields = std::tuple{&TqGlobalconfig::key, &TqGlobalconfig::value};
};

/// Read once, to take its rows over. In kEarlierGlobalConfigFile, which SetUser creates if it is missing.
class TqGlobalconfigDao : public Table<TqGlobalconfigDao, TqGlobalconfig> {
public:
    TqGlobalconfigDao() : Table({.name = "tq_globalconfig", .declarations = {{"key", kTextKey}}}) {}

    using Table::SelectWhere;
    using Table::trySelectAll;
};

/// A setting of one user.
struct TqUserconfig {
    std::string key;
    std::string value;

    static constexpr auto kFields = std::tuple{&TqUserconfig::key, &TqUserconfig::value};
};

/// The rows behind CUserConfigBiz. In kContactsFile.
class TqUserconfigDao : public Table<TqUserconfigDao, TqUserconfig> {
public:
    TqUserconfigDao() : Table({.name = "tq_userconfig", .declarations = {{"key", kTextKey}}}) {}

    using Table::Insert;
    using Table::SelectWhere;

    Row<TqUserconfig> SelectByKey(const std::string& key) const { return selectFirst({"key=?", key}); }
    bool Update(const std::string& key, RowRef<TqUserconfig> row) { return update(row, {"key=?", key}); }
    bool DeleteByKey(const std::string& key) { return DeleteWhere({"key=?", key}); }
};

} // namespace KVNDB
