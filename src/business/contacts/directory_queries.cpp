// CContactsBiz: organisations and departments.

#include "base/json.h"
#include "base/log.h"
#include "business/contacts/contacts_biz.h"
#include "store/settings/config_biz.h"
#include "store/settings/config_keys.h"

using namespace KVNDB;

namespace {

enum Role { Founder = 0, DepartmentAdministrator = 3, OrganisationAdministrator = 5 };

/// Empty unless the whole text has that form.
template <class Value>
Value parsed(const std::string& text) try {
    return jsonParse(text).get<Value>();
} catch (const nlohmann::json::exception&) {
    return {};
}

std::map<int64_t, std::string> storedLogos() {
    return parsed<std::map<int64_t, std::string>>(
        CUserConfigBiz::instance()->getString(TQ_USER_KEY_LAST_ORG_LOG_INFO_VERSION));
}

/// Empty unless the text is an array of numbers only.
std::set<int64_t> numbersIn(const std::string& text) {
    const std::vector<int64_t> numbers = jsonToWholeNumbers(jsonParse(text)).value_or(std::vector<int64_t>());
    return {numbers.begin(), numbers.end()};
}

bool administers(const TqDeptadmininfo& person, int64_t deptId) {
    const auto roles = numbersIn(person.roles);
    if (deptId == 0)
        return roles.contains(OrganisationAdministrator) || roles.contains(Founder);
    return roles.contains(DepartmentAdministrator) && numbersIn(person.deptIds).contains(deptId);
}

/// The organisation's own row is its own parent, and no child.
Where childrenOf(int64_t orgId, int64_t deptId) {
    return {"orgId=? and parentDeptId=? and deptId<>parentDeptId", orgId, deptId};
}

} // namespace

std::vector<TQUIOrgBrief> CContactsBiz::GetAllOrgnaztions(int64_t preferredOrgId) const {
    auto logos = storedLogos();
    const auto rows = TqOrganizationDao::instance()->SelectWhere({});
    LOG_INFO("GetAllOrgnaztions -- return size ({})--------", rows.size());
    std::vector<TQUIOrgBrief> organisations;
    for (const auto& row : rows) {
        const bool preferred = preferredOrgId > 0 && row->orgId == preferredOrgId;
        organisations.emplace(preferred ? organisations.begin() : organisations.end(), row)->logo = logos[row->orgId];
    }
    return organisations;
}

TQUIDepartment CContactsBiz::GetOrgOrDepartmentInfo(int64_t orgId, int64_t deptId) const {
    const auto row =
        orgId < 0 || deptId < 0 ? nullptr : TqDepartmentDao::instance()->SelectByDeptIdAndOrgId(deptId, orgId);
    if (!row)
        return {};
    TQUIDepartment department(row);
    for (const auto& person : TqDeptadmininfoDao::instance()->SelectWhere({"orgId=?", orgId})) {
        if (!administers(*person, deptId))
            continue;
        TQUIUserMinInfo& admin = department.admins.emplace_back();
        admin.uid = person->uid;
        admin.name = person->username;
        admin.mobile = person->mobile;
    }
    if (deptId == 0) {
        department.logo = storedLogos()[orgId];
        if (const auto organisation = TqOrganizationDao::instance()->SelectByOrgId(orgId))
            department.address = organisation->address;
    }
    return department;
}

std::vector<TQUIDepartment> CContactsBiz::GetChildDeptsByOrgIdAndDeptId(int64_t orgId, int64_t deptId) const {
    if (orgId < 0 || deptId < 0)
        return {};
    const auto& table = *TqDepartmentDao::instance();
    std::vector<TQUIDepartment> children;
    for (const auto& row : table.SelectWhere(childrenOf(orgId, deptId).append(" order by sequence asc")))
        children.emplace_back(row).hasChildDept = table.CountWhere(childrenOf(orgId, row->deptId)) > 0;
    return children;
}
