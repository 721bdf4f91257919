// DirectorySync: an organisation's departments.

#include "base/log.h"
#include "business/contacts/directory_sync.h"
#include "net/services/directory.h"

using namespace KVNDB;

namespace {

constexpr int64_t kRoot = 0;
/// As a version from the server: the department is gone.
constexpr int64_t kRemoved = -1;

TqDepartmentDao& departments() {
    return *TqDepartmentDao::instance();
}

/// The organisation itself comes last, as the department that holds the members outside any other.
Rows<TqDepartment> rowsOf(const TqOrganization& organisation, std::vector<KVNS::DeptInfo> received,
                          int32_t rootVersion) {
    std::erase_if(received, [](const KVNS::DeptInfo& info) { return info.deptId == kRoot; });
    received.push_back({.deptId = kRoot, .version = rootVersion, .industryType = organisation.industryType});

    Rows<TqDepartment> rows;
    std::set<int64_t> seen;
    for (const KVNS::DeptInfo& info : received) {
        if (seen.insert(info.deptId).second)
            rows.push_back(std::make_shared<TqDepartment>(TqDepartment{
                0, info.deptId, organisation.orgId, info.usersCount, info.deptName, info.desc, info.parentDeptId,
                info.sequence, info.parentIds, info.version, false, info.industryType, info.version}));
    }
    return rows;
}

bool IsSameDepartment(const TqDepartment& one, const TqDepartment& other) {
    const auto compared = [](const TqDepartment& row) {
        return std::tie(row.usersCount, row.parentDeptId, row.sequence, row.version, row.industryType, row.deptName,
                        row.desc, row.parentIds);
    };
    return compared(one) == compared(other);
}

bool removeDepartment(int64_t orgId, int64_t deptId) {
    return TqOrgUserDao::instance()->DeleteWhere({"orgId=? and deptId=?", orgId, deptId}) &&
           departments().DeleteByDeptIdAndOrgId(deptId, orgId);
}

/// Writes only the differences, and marks the departments whose members have to be fetched.
bool MergeOrgDepartments(int64_t orgId, const Rows<TqDepartment>& received) {
    LOG_DEBUG("start process org deptements orgId = {}, depts = {}", orgId, received.size());
    std::map<int64_t, Row<TqDepartment>> leftOver;
    for (const auto& row : departments().SelectWhere({"orgId=?", orgId}))
        leftOver[row->deptId] = row;

    Rows<TqDepartment> inserts;
    Rows<TqDepartment> updates;
    for (const auto& row : received) {
        const auto stored = leftOver.find(row->deptId);
        if (stored == leftOver.end() && (row->version != kRemoved || row->deptId == kRoot)) {
            row->version = row->version == kRemoved ? 0 : DirectorySync::kMembersPending;
            inserts.push_back(row);
        } else if (row->version != kRemoved) {
            row->id = stored->second->id;
            if (!IsSameDepartment(*row, *stored->second))
                updates.push_back(row);
            if (row->version != stored->second->version)
                row->version = DirectorySync::kMembersPending;
            leftOver.erase(stored);
        }
    }

    bool succeeded = departments().UpdateById(updates);
    succeeded &= departments().InsertList(inserts);
    for (const auto& [deptId, row] : leftOver)
        succeeded &= removeDepartment(orgId, deptId);
    LOG_DEBUG("end process org deptements orgId = {} count({})", orgId, inserts.size() + updates.size());
    return succeeded;
}

bool replaceDepartments(int64_t orgId, const Rows<TqDepartment>& received) {
    if (!departments().DeleteByOrgId(orgId) || !TqOrgUserDao::instance()->DeleteWhere({"orgId=?", orgId})) {
        LOG_ERROR("deleteTqDepartmentByOrgIdForDept, orgId = {}", orgId);
        return false;
    }
    for (const auto& row : received)
        row->version = DirectorySync::kMembersPending;
    LOG_DEBUG("full download organization departments orgId = {} count = ({})", orgId, received.size());
    return departments().InsertList(received);
}

bool writeOrganisation(const TqOrganization& organisation, bool isStored) {
    auto& table = *TqOrganizationDao::instance();
    if (isStored ? table.Update(organisation.orgId, organisation) : table.Insert(organisation))
        return true;
    LOG_ERROR("error {} orgId = {}", isStored ? "update" : "insert", organisation.orgId);
    return false;
}

} // namespace

bool DirectorySync::SyncOrgDepartments(TqOrganization& organisation, int64_t activeUserVersion) {
    const int64_t orgId = organisation.orgId;
    if (!user_->isSignedIn())
        return false;
    std::vector<KVNS::DeptInfo> received;
    int32_t rootVersion = 0;
    if (const int code = ContactsClient::get()->getDepts(mobile_, orgId, received, rootVersion)) {
        LOG_ERROR("getDepts error.ret = {}, orgId = {}", code, orgId);
        return false;
    }

    bool succeeded = false;
    bool replaced = false;
    user_->whileSignedIn([&] {
        const Rows<TqDepartment> rows = rowsOf(organisation, std::move(received), rootVersion);
        const auto stored = TqOrganizationDao::instance()->SelectVersionsByOrgId(orgId);
        replaced = !stored || stored->contactsVersion != organisation.contactsVersion || stored->contactsVersion == 0;
        organisation.validateVersion = replaced ? activeUserVersion : stored->validateVersion;
        succeeded = (replaced ? replaceDepartments(orgId, rows) : MergeOrgDepartments(orgId, rows)) &&
                    writeOrganisation(organisation, stored != nullptr);
    });
    if (replaced)
        KVNPlatform::OBSearch::GetInstance()->RemoveEntry(indexes_.GetOrgUserSearchKey(orgId));
    LOG_DEBUG("sync single org departments END, orgId = {}", orgId);
    return succeeded;
}

/// The marks in the table are the whole list: those of this run, and those that an earlier one left.
DirectorySync::Pending DirectorySync::CollectPendingDepartments() {
    Pending pending;
    user_->whileSignedIn([&] {
        const auto marked = departments().SelectDepartmentBaseWhere({"version=?", kMembersPending});
        if (!marked.empty())
            LOG_INFO("----need pull data dept count({})----", marked.size());
        for (const auto& row : marked)
            pending[row->orgId].push_back(row->deptId);
    });
    return pending;
}
