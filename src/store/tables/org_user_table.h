#pragma once

#include "store/database/table.h"
#include "store/tables/database_files.h"

namespace KVNDB {

/// A member as placed in one department: who belongs to several has a row in each.
struct TqOrgUser {
    int64_t id = 0;
    std::string uid;
    int64_t orgId = 0;
    int64_t deptId = 0;
    int32_t sequence = 0;
    std::string mobile;
    std::string title;
    std::string name;
    std::string pinyin;
    int32_t sex = 0;
    std::string email;
    std::string homePhone;
    std::string personalCellPhone;
    std::string shortNum;
    std::string shortNum2;
    std::string workPhone;
    std::string workPhone2;
    std::string virtualCellPhone;
    std::string remark;
    std::string departmentIds;
    std::string virtualCode;
    std::string fax;
    std::string shortPinyin;
    std::string customField;
    std::string customDetail;
    int32_t updateFlag = 0;
    int32_t activated = 0;
    int32_t notInMyOrg = 0;
    std::string jobCode;
    std::string customCode;
    int32_t industryType = 0;
    int64_t usn = 0;
    std::string externalId;
    std::string externalData;

    using Self = TqOrgUser;
    static constexpr auto kFields = std::tuple{&Self::id,
                                               &Self::uid,
                                               &Self::orgId,
                                               &Self::deptId,
                                               &Self::sequence,
                                               &Self::mobile,
                                               &Self::title,
                                               &Self::name,
                                               &Self::pinyin,
                                               &Self::sex,
                                               &Self::email,
                                               &Self::homePhone,
                                               &Self::personalCellPhone,
                                               &Self::shortNum,
                                               &Self::shortNum2,
                                               &Self::workPhone,
                                               &Self::workPhone2,
                                               &Self::virtualCellPhone,
                                               &Self::remark,
                                               &Self::departmentIds,
                                               &Self::virtualCode,
                                               &Self::fax,
                                               &Self::shortPinyin,
                                               &Self::customField,
                                               &Self::customDetail,
                                               &Self::updateFlag,
                                               &Self::activated,
                                               &Self::notInMyOrg,
                                               &Self::jobCode,
                                               &Self::customCode,
                                               &Self::industryType,
                                               &Self::usn,
                                               &Self::externalId,
                                               &Self::externalData};
};

// Some of its columns, to read or write them alone.

struct OrgUserBase {
    std::string uid;
    int64_t orgId = 0;
    std::string title;
    std::string name;
    std::string mobile;
    std::string homePhone;
    std::string personalCellPhone;
    std::string email;
    int32_t activated = 0;

    using Self = OrgUserBase;
    static constexpr auto kFields = std::tuple{&Self::uid,
                                               &Self::orgId,
                                               &Self::title,
                                               &Self::name,
                                               &Self::mobile,
                                               &Self::homePhone,
                                               &Self::personalCellPhone,
                                               &Self::email,
                                               &Self::activated};
};

struct OrgUserName {
    std::string name;
    static constexpr auto kFields = std::tuple{&OrgUserName::name};
};

struct OrgUserUpdateFlag {
    int32_t updateFlag = 0;
    static constexpr auto kFields = std::tuple{&OrgUserUpdateFlag::updateFlag};
};

/// The members of all organisations. In kContactsFile.
/// The synchronisation writes them in a Transaction of its own, with insertIn and updateIn.
class TqOrgUserDao : public Table<TqOrgUserDao, TqOrgUser> {
public:
    TqOrgUserDao()
        : Table({.name = "tq_org_user",
                 .declarations = {{"id", kAutoKey}},
                 .unique = {"uid,orgId,deptId"},
                 .indexes = {{"idForOrgUser", "id"},
                             {"OrgUidForOrgUser", "uid,orgId"},
                             {"OrgDeptIdForOrgUser", "orgId,deptId"},
                             {"OrgUserEmailIdx", "email"},
                             {"OrgUserMobileIdx", "mobile"}}}) {}

    using Table::CountWhere;
    using Table::DeleteWhere;
    using Table::insertIn;
    using Table::SelectWhere;
    using Table::updateIn;

    Rows<OrgUserBase> SelectOrgUserBaseWhere(const Where& where) const { return selectAll<OrgUserBase>(where); }
    Rows<OrgUserName> SelectOrgUserNameWhere(const Where& where) const { return selectAll<OrgUserName>(where); }
    Row<OrgUserName> SelectNameByUidAndOrgIdAndDeptId(const std::string& uid, int64_t orgId, int64_t deptId) const {
        return selectFirst<OrgUserName>({"uid=? and orgId=? and deptId=?", uid, orgId, deptId});
    }
};

} // namespace KVNDB
