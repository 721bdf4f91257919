#include "business/records/directory.h"

#include "business/records/json_form.h"

using JSONHelper::FormOf;
using JSONHelper::JsonForm;

const JsonForm& TQUIUserMinInfo::jsonForm() const {
    using Self = TQUIUserMinInfo;
    static const JsonForm kForm = FormOf<Self>().writeOnly<&Self::uid, &Self::name, &Self::mobile>();
    return kForm;
}

TQUIDepartment::TQUIDepartment(const KVNDB::Row<KVNDB::TqDepartment>& row)
    : TqDepartment(*row), orgIdText(std::to_string(row->orgId)) {
    svrVersion = 0;
}

const JsonForm& TQUIDepartment::jsonForm() const {
    using Self = TQUIDepartment;
    static const JsonForm kForm =
        FormOf<Self>()
            .readWrite<&Self::deptId, &Self::usersCount, &Self::deptName, &Self::desc, &Self::parentDeptId,
                       &Self::sequence, &Self::parentIds, &Self::version, &Self::isCommonDept, &Self::industryType>()
            .readWriteAs<&Self::orgIdText>("orgId")
            .writeOnly<&Self::hasChildDept, &Self::address, &Self::logo, &Self::admins>();
    return kForm;
}

TQUIOrgBrief::TQUIOrgBrief(const KVNDB::Row<KVNDB::TqOrganization>& row) : orgIdText(std::to_string(row->orgId)) {
    orgId = row->orgId;
    orgName = row->orgName;
    address = row->address;
    industryType = row->industryType;
    orgType = row->orgType;
}

const JsonForm& TQUIOrgBrief::jsonForm() const {
    using Self = TQUIOrgBrief;
    static const JsonForm kForm = FormOf<Self>()
                                      .readWrite<&Self::address, &Self::logo, &Self::orgType>()
                                      .readWriteAs<&Self::orgIdText>("id")
                                      .readWriteAs<&Self::orgName>("name");
    return kForm;
}

TQUIOrgUser::TQUIOrgUser(const KVNDB::Row<KVNDB::TqOrgUser>& row)
    : TqOrgUser(*row), orgIdText(std::to_string(row->orgId)) {
    remark.clear();
    usn = 0;
    externalId.clear();
}

const JsonForm& TQUIOrgUser::jsonForm() const {
    using Self = TQUIOrgUser;
    static const JsonForm kForm =
        FormOf<Self>()
            .readWrite<&Self::uid, &Self::deptId, &Self::sequence, &Self::mobile, &Self::title, &Self::name,
                       &Self::pinyin, &Self::sex, &Self::email, &Self::homePhone, &Self::personalCellPhone,
                       &Self::shortNum, &Self::shortNum2, &Self::workPhone, &Self::workPhone2, &Self::virtualCellPhone,
                       &Self::remark, &Self::departmentIds, &Self::virtualCode, &Self::fax, &Self::shortPinyin,
                       &Self::customField, &Self::customDetail, &Self::updateFlag, &Self::activated, &Self::notInMyOrg,
                       &Self::jobCode, &Self::customCode, &Self::industryType, &Self::externalData>()
            .readWriteAs<&Self::orgIdText>("orgId")
            .writeOnly<&Self::orgName, &Self::deptName>();
    return kForm;
}

TQUIOrgUserBrief& TQUIOrgUserBrief::fromOrgUser(const KVNDB::Row<KVNDB::TqOrgUser>& row) {
    uid = row->uid;
    orgId = row->orgId;
    deptId = row->deptId;
    mobile = row->mobile;
    name = row->name;
    orgIdText = std::to_string(orgId);
    return *this;
}

const JsonForm& TQUIOrgUserBrief::jsonForm() const {
    using Self = TQUIOrgUserBrief;
    static const JsonForm kForm = FormOf<Self>()
                                      .readWrite<&Self::uid, &Self::deptId, &Self::mobile, &Self::name>()
                                      .readWriteAs<&Self::orgIdText>("orgId")
                                      .writeOnly<&Self::deptIds, &Self::permission, &Self::roles, &Self::email>();
    return kForm;
}
