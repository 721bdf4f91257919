// CContactsBiz: members and their names.

#include "base/log.h"
#include "base/strings.h"
#include "business/contacts/contacts_biz.h"
#include "business/session/login_biz.h"

#include <QRegularExpression>

#include <unordered_map>
#include <unordered_set>

using namespace KVNDB;

namespace {

using Members = std::vector<TQUIOrgUser>;

TqOrgUserDao& members() {
    return *TqOrgUserDao::instance();
}

Members withPlaceNames(const Rows<TqOrgUser>& rows) {
    std::map<int64_t, Row<OrgName>> organisations;
    Members found;
    for (const auto& row : rows) {
        TQUIOrgUser& member = found.emplace_back(row);
        Row<OrgName>& organisation = organisations[row->orgId];
        if (!organisation)
            organisation = TqOrganizationDao::instance()->SelectOrgName(row->orgId);
        if (organisation)
            member.orgName = organisation->orgName;
        if (const auto department = TqDepartmentDao::instance()->SelectByDeptIdAndOrgId(row->deptId, row->orgId))
            member.deptName = department->deptName;
    }
    return found;
}

/// Pages write the list as they would in SQL. Empty unless all of it is understood.
std::vector<std::string> parseUidList(const std::string& text) {
    static const QRegularExpression item(R"re(\G\s*(?|'((?:[^']|'')*+)'|"([^"]*)"|(-?\d+))\s*(,|\z))re");
    std::vector<std::string> uids;
    for (auto matches = item.globalMatch(toQString(text)); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        uids.push_back(match.captured(1).replace("''", "'").toStdString());
        if (match.captured(2).isEmpty())
            return uids;
    }
    return {};
}

void appendUnseen(const Where& where, std::set<std::string>& seen, Members& found) {
    for (const auto& row : members().SelectWhere(where)) {
        if (seen.insert(row->uid).second)
            found.emplace_back(row);
    }
}

/// A subtree of the departments, with the members of each, read in two queries whatever its size.
class DepartmentTree {
public:
    DepartmentTree(int64_t orgId, const std::vector<int64_t>& roots) {
        for (const auto& department : TqDepartmentDao::instance()->SelectDepartmentBaseWhere({"orgId=?", orgId}))
            children_[department->parentDeptId].push_back(department->deptId);
        std::set<int64_t> subtree;
        for (const int64_t root : roots)
            collect(root, subtree);
        for (const auto& row : members().SelectWhere({"orgId=? and deptId in (?)", orgId, InList(subtree)}))
            members_[row->deptId].push_back(row);
    }

    /// Depth first, a department's own members before those of its sub-departments, children in database order.
    /// A member is listed once on each way down: under the highest department of it on that way.
    void list(int64_t deptId, Members& found) {
        if (!onPath_.insert(deptId).second)
            return;
        std::vector<std::string> added;
        for (const auto& row : members_[deptId]) {
            if (listedAbove_.insert(row->uid).second) {
                found.emplace_back(row);
                added.push_back(row->uid);
            }
        }
        for (const int64_t child : children_[deptId])
            list(child, found);
        for (const std::string& uid : added)
            listedAbove_.erase(uid);
        onPath_.erase(deptId);
    }

private:
    void collect(int64_t deptId, std::set<int64_t>& subtree) {
        if (!subtree.insert(deptId).second)
            return;
        for (const int64_t child : children_[deptId])
            collect(child, subtree);
    }

    std::unordered_map<int64_t, std::vector<int64_t>> children_;
    std::unordered_map<int64_t, Rows<TqOrgUser>> members_;
    /// A department that is its own ancestor is not entered again.
    std::unordered_set<int64_t> onPath_;
    std::unordered_set<std::string> listedAbove_;
};

} // namespace

TQUIOrgUserBrief CContactsBiz::GetMyDetail(int64_t orgId) const {
    const std::string uid = GetCurrentUid();
    TQUIOrgUserBrief detail;
    if (uid.empty())
        return detail;
    if (const auto rows = members().SelectWhere({"orgId=? and uid=? limit 1", orgId, uid}); !rows.empty()) {
        detail.fromOrgUser(rows.front());
    } else {
        LOG_ERROR("GetMyDetail no user found, uid = {}", uid);
        detail.uid = uid;
        detail.name = CLoginBiz::instance()->GetUserName();
        detail.mobile = CLoginBiz::instance()->GetMobile();
    }
    detail.orgIdText = std::to_string(orgId);
    return detail;
}

Members CContactsBiz::GetUserDetailByUserId(int64_t orgId, int64_t deptId, const std::string& uid) const {
    Where where{"uid=?", uid};
    if (orgId > 0)
        where.append(" and orgId=?", orgId);
    if (orgId > 0 && deptId >= 0)
        where.append(" and deptId=?", deptId);
    return withPlaceNames(members().SelectWhere(where));
}

Members CContactsBiz::GetUserDetails(const std::string& uids) const {
    return withPlaceNames(members().SelectWhere({"uid in (?)", InList(parseUidList(uids))}));
}

Members CContactsBiz::GetUsersByDepartmentIds(int64_t orgId, const std::vector<int64_t>& deptIds,
                                              bool isRecursive) const {
    Members found;
    if (orgId < 0)
        return found;
    if (isRecursive) {
        DepartmentTree tree(orgId, deptIds);
        for (const int64_t deptId : deptIds)
            tree.list(deptId, found);
    } else {
        std::set<std::string> seen;
        appendUnseen({"orgId=? and deptId in (?)", orgId, InList(deptIds)}, seen, found);
    }
    return found;
}

Members CContactsBiz::GetDeptUsersByOrgIdAndDeptId(int64_t orgId, int64_t deptId, int pageId, int pageCount) const {
    if (orgId < 0 || deptId < 0)
        return {};
    Where where{"orgId=? and deptId=? order by sequence asc",
                orgId != 0 ? orgId : CLoginBiz::instance()->GetCurrentOrgId(), deptId};
    if (pageId >= 0 && pageCount > 0)
        where.append(" limit ? offset ?", pageCount, static_cast<int64_t>(pageId) * pageCount);
    const auto rows = members().SelectWhere(where);
    return Members(rows.begin(), rows.end());
}

std::string CContactsBiz::GetUserNameByUid(const std::string& uid, int64_t orgId, int64_t deptId) const {
    if (deptId >= 0) {
        const auto row = members().SelectNameByUidAndOrgIdAndDeptId(uid, orgId, deptId);
        return row ? row->name : std::string();
    }
    Where where{"uid=? and name<>''", uid};
    if (orgId > 0)
        where.append(" and orgId=?", orgId);
    const auto rows = members().SelectOrgUserNameWhere(where.append(" limit 1"));
    return rows.empty() ? std::string() : rows.front()->name;
}

std::string CContactsBiz::GetOrgUsersOfPair(const std::string& uid, const std::string& peerUid, int64_t orgId) const {
    const auto rows = members().SelectOrgUserBaseWhere({"uid=? or uid=? order by orgId asc", uid, peerUid});
    if (rows.empty())
        return {};
    std::map<int64_t, std::string> names;
    std::set<int64_t> peersOrgs;
    for (const auto& row : rows) {
        if (row->uid == uid)
            names[row->orgId] = row->name;
        if (row->uid == peerUid)
            peersOrgs.insert(row->orgId);
    }
    if (names.empty())
        return CLoginBiz::instance()->GetUserName();
    // Shared organisations first, among equals the one asked for, and then the lowest id.
    const auto merit = [&](const auto& entry) {
        return std::pair(peersOrgs.contains(entry.first), entry.first == orgId);
    };
    return std::ranges::max_element(names, {}, merit)->second;
}
