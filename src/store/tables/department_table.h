#pragma once

#include "store/database/table.h"
#include "store/tables/database_files.h"

namespace KVNDB {

/// A department of one organisation.
struct TqDepartment {
    int64_t id = 0;
    int64_t deptId = 0;
    int64_t orgId = 0;
    int64_t usersCount = 0;
    std::string deptName;
    std::string desc;
    int64_t parentDeptId = 0;
    /// Its place among its siblings.
    int32_t sequence = 0;
    std::string parentIds;
    /// Of the stored members; -1 while they are still to be fetched.
    int64_t version = 0;
    bool isCommonDept = false;
    int32_t industryType = 0;
    /// As the server last reported it.
    int64_t svrVersion = 0;

    using Self = TqDepartment;
    static constexpr auto kFields =
        std::tuple{&Self::id,           &Self::deptId,       &Self::orgId,     &Self::usersCount, &Self::deptName,
                   &Self::desc,         &Self::parentDeptId, &Self::sequence,  &Self::parentIds,  &Self::version,
                   &Self::isCommonDept, &Self::industryType, &Self::svrVersion};
};

// Some of its columns, to read or write them alone.

struct DepartmentBase {
    int64_t deptId = 0;
    int64_t orgId = 0;
    std::string deptName;
    int64_t parentDeptId = 0;
    std::string parentIds;

    using Self = DepartmentBase;
    static constexpr auto kFields =
        std::tuple{&Self::deptId, &Self::orgId, &Self::deptName, &Self::parentDeptId, &Self::parentIds};
};

struct DepartmentIdOnly {
    int64_t deptId = 0;
    static constexpr auto kFields = std::tuple{&DepartmentIdOnly::deptId};
};

struct DepartmentVersion {
    int64_t deptId = 0;
    int64_t version = 0;
    int64_t id = 0;
    int64_t svrVersion = 0;

    using Self = DepartmentVersion;
    static constexpr auto kFields = std::tuple{&Self::deptId, &Self::version, &Self::id, &Self::svrVersion};
};

struct DeptIdName {
    int64_t id = 0;
    std::string deptName;

    static constexpr auto kFields = std::tuple{&DeptIdName::id, &DeptIdName::deptName};
};

/// The departments of all organisations. In kContactsFile.
class TqDepartmentDao : public Table<TqDepartmentDao, TqDepartment> {
public:
    TqDepartmentDao()
        : Table({.name = "tq_department",
                 .declarations = {{"id", kAutoKey}},
                 .unique = {"deptId,orgId"},
                 .indexes = {{"OrgIdForDept", "orgId"}, {"ParentOrgIdForDept", "orgId,parentDeptId"}}}) {}

    using Table::CountWhere;
    using Table::InsertList;
    using Table::SelectWhere;

    Row<TqDepartment> SelectByDeptIdAndOrgId(int64_t deptId, int64_t orgId) const {
        return selectFirst(byDepartment(deptId, orgId));
    }
    Row<DepartmentVersion> SelectVersionsByDeptIdAndOrgId(int64_t deptId, int64_t orgId) const {
        return selectFirst<DepartmentVersion>(byDepartment(deptId, orgId));
    }
    Rows<DepartmentVersion> SelectVersionsWhere(const Where& where) const {
        return selectAll<DepartmentVersion>(where);
    }
    Rows<DepartmentBase> SelectDepartmentBaseWhere(const Where& where) const {
        return selectAll<DepartmentBase>(where);
    }
    Rows<DepartmentIdOnly> SelectDepartmentIdOnlyWhere(const Where& where) const {
        return selectAll<DepartmentIdOnly>(where);
    }
    Rows<DeptIdName> SelectDeptIdNameWhere(const Where& where) const { return selectAll<DeptIdName>(where); }

    bool UpdateById(const Rows<TqDepartment>& rows) { return UpdateList(rows); }

    bool DeleteByDeptIdAndOrgId(int64_t deptId, int64_t orgId) { return DeleteWhere(byDepartment(deptId, orgId)); }
    bool DeleteByOrgId(int64_t orgId) { return DeleteWhere({"orgId=?", orgId}); }

private:
    static Where byDepartment(int64_t deptId, int64_t orgId) { return {"deptId=? and orgId=?", deptId, orgId}; }
};

/// An administrator of an organisation or of some of its departments.
struct TqDeptadmininfo {
    int64_t orgId = 0;
    std::string mobile;
    std::string username;
    std::string uid;
    int32_t role = 0;
    /// A JSON array, as is `roles`.
    std::string deptIds;
    int32_t isMainAdmin = 0;
    std::string createUser;
    int64_t adminId = 0;
    std::string roles;

    using Self = TqDeptadmininfo;
    static constexpr auto kFields =
        std::tuple{&Self::orgId,   &Self::mobile,      &Self::username,   &Self::uid,     &Self::role,
                   &Self::deptIds, &Self::isMainAdmin, &Self::createUser, &Self::adminId, &Self::roles};
};

/// Administrators; the client only reads them. In kContactsFile.
class TqDeptadmininfoDao : public Table<TqDeptadmininfoDao, TqDeptadmininfo> {
public:
    TqDeptadmininfoDao()
        : Table({.name = "tq_deptadmininfo", .unique = {"orgId,mobile"}, .indexes = {{"OrgIdForUid", "orgId,uid"}}}) {}

    using Table::SelectWhere;
};

} // namespace KVNDB
