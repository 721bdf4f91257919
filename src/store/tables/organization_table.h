#pragma once

#include "store/database/table.h"
#include "store/tables/database_files.h"

namespace KVNDB {

/// An organisation of the user's directory.
struct TqOrganization {
    /// The `orgType` of an organisation that has no tree of departments.
    static constexpr int kWithoutDepartments = 16;

    int64_t orgId = 0;
    std::string orgName;
    std::string customerManager;
    std::string customerManagerPhone;
    std::string avatarPrefix;
    /// Of the stored departments and members.
    int64_t contactsVersion = 0;
    bool isAdmin = false;
    bool isAuth = true;
    /// Of the stored list of active users.
    int64_t validateVersion = 0;
    std::string orgConfig;
    std::string address;
    bool editable = false;
    int32_t industryType = 0;
    int32_t orgType = 0;

    using Self = TqOrganization;
    static constexpr auto kFields =
        std::tuple{&Self::orgId,           &Self::orgName,         &Self::customerManager, &Self::customerManagerPhone,
                   &Self::avatarPrefix,    &Self::contactsVersion, &Self::isAdmin,         &Self::isAuth,
                   &Self::validateVersion, &Self::orgConfig,       &Self::address,         &Self::editable,
                   &Self::industryType,    &Self::orgType};
};

// Some of its columns, to read or write them alone.

struct OrgAllUserVersion {
    int64_t contactsVersion = 0;
    int64_t validateVersion = 0;

    using Self = OrgAllUserVersion;
    static constexpr auto kFields = std::tuple{&Self::contactsVersion, &Self::validateVersion};
};

struct OrgDbOrgId {
    int64_t orgId = 0;
    static constexpr auto kFields = std::tuple{&OrgDbOrgId::orgId};
};

struct OrgName {
    std::string orgName;
    static constexpr auto kFields = std::tuple{&OrgName::orgName};
};

struct OrgValidateVersion {
    int64_t validateVersion = 0;
    static constexpr auto kFields = std::tuple{&OrgValidateVersion::validateVersion};
};

/// The user's organisations. In kContactsFile.
class TqOrganizationDao : public Table<TqOrganizationDao, TqOrganization> {
public:
    TqOrganizationDao()
        : Table(
              {.name = "tq_organization",
               .declarations = {{"orgId", kIntegerKey}, {"isAuth", kDefaultOne}, {"validateVersion", kDefaultZero}}}) {}

    using Table::Insert;
    using Table::SelectWhere;

    Row<TqOrganization> SelectByOrgId(int64_t orgId) const { return selectFirst(byOrg(orgId)); }
    Row<OrgAllUserVersion> SelectVersionsByOrgId(int64_t orgId) const {
        return selectFirst<OrgAllUserVersion>(byOrg(orgId));
    }
    Row<OrgName> SelectOrgName(int64_t orgId) const { return selectFirst<OrgName>(byOrg(orgId)); }
    Rows<OrgDbOrgId> SelectOrgDbOrgIdWhere(const Where& where) const { return selectAll<OrgDbOrgId>(where); }

    bool Update(int64_t orgId, RowRef<TqOrganization> row) { return update(row, byOrg(orgId)); }
    bool UpdateValidateVersionByOrgId(int64_t orgId, RowRef<OrgValidateVersion> row) {
        return update(row, byOrg(orgId));
    }

    bool DeleteByOrgId(int64_t orgId) { return DeleteWhere(byOrg(orgId)); }

private:
    static Where byOrg(int64_t orgId) { return {"orgId=?", orgId}; }
};

} // namespace KVNDB
