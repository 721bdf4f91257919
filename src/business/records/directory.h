#pragma once

// The organisation directory as the pages see it. They get the id of an organisation as text, that of a department as
// a number. A row handed to a record must not be null.

#include "business/records/json_record.h"
#include "store/tables/department_table.h"
#include "store/tables/org_user_table.h"
#include "store/tables/organization_table.h"

/// An administrator in a department's list.
struct TQUIUserMinInfo : JSONHelper::Json_SerializeBase {
    const JSONHelper::JsonForm& jsonForm() const override;

    std::string uid;
    std::string name;
    std::string mobile;
};

/// A department of an organisation's tree.
struct TQUIDepartment : KVNDB::TqDepartment, JSONHelper::Json_SerializeBase {
    TQUIDepartment() = default;
    explicit TQUIDepartment(const KVNDB::Row<KVNDB::TqDepartment>& row);
    const JSONHelper::JsonForm& jsonForm() const override;

    std::string orgIdText;
    std::vector<TQUIUserMinInfo> admins;
    bool hasChildDept = false;
    // The organisation's, when the record stands for it as a whole.
    std::string logo;
    std::string address;
};

/// An organisation in the user's list.
struct TQUIOrgBrief : KVNDB::TqOrganization, JSONHelper::Json_SerializeBase {
    TQUIOrgBrief() = default;
    explicit TQUIOrgBrief(const KVNDB::Row<KVNDB::TqOrganization>& row);
    const JSONHelper::JsonForm& jsonForm() const override;

    std::string logo;
    std::string orgIdText;
};

/// A member with every contact field.
struct TQUIOrgUser : KVNDB::TqOrgUser, JSONHelper::Json_SerializeBase {
    TQUIOrgUser() = default;
    /// Leaves out the remark, `usn` and `externalId`.
    explicit TQUIOrgUser(const KVNDB::Row<KVNDB::TqOrgUser>& row);
    const JSONHelper::JsonForm& jsonForm() const override;

    std::string deptName;
    std::string orgName;
    std::string orgIdText;
};

/// The signed-in user's own membership in one organisation.
struct TQUIOrgUserBrief : KVNDB::TqOrgUser, JSONHelper::Json_SerializeBase {
    TQUIOrgUserBrief& fromOrgUser(const KVNDB::Row<KVNDB::TqOrgUser>& row);
    const JSONHelper::JsonForm& jsonForm() const override;

    std::string orgIdText;
    std::string deptIds;
    std::string permission;
    std::string roles;
    /// Hides the column, which the pages do not get here.
    std::string email;
};
