#pragma once

#include "base/user_paths.h"
#include "base/web_events.h"
#include "business/contacts/contacts_biz.h"
#include "store/searchengine/ob_search.h"
#include "store/settings/config_biz.h"
#include "tests/support/platform/platform.h"
#include "tests/support/test.h"

#include <fmt/format.h>

namespace test {

/// A platform on which the employee belongs to a second, generated organisation, and a client that follows it.
class Directory : public Platform, private IZRJSDelegage {
public:
    static constexpr int64_t kSecond = 8;
    /// The id of its first department, and of its first member.
    static constexpr int64_t kFirstId = 8'000'001;

    Directory(int departments, int members) {
        sandbox::generateOrganisation(*world(), kSecond, departments, members);
        world()->accounts.at(sandbox::kEmployee).orgIds.push_back(kSecond);
        ZRJSProcessManager::instance()->setDelegate(this);
    }
    ~Directory() override { ZRJSProcessManager::instance()->setDelegate(nullptr); }

    /// Signs in, anew if need be, and waits for the end of the synchronisation.
    void synchronise(const std::string& uid = sandbox::kEmployee) {
        if (!contacts.GetCurrentUid().empty())
            signOut();
        const int before = finishes;
        signIn(uid);
        // A call that the last user's download made just after the sign-out holds the queue for its whole time-out.
        ASSERT_TRUE(waitFor([&] { return finishes > before; }, 3 * kPatience));
    }

    /// Every department and member of the user's organisations, one line each.
    std::set<std::string> onServer(const std::string& uid = sandbox::kEmployee) {
        const auto locked = world();
        std::set<std::string> lines;
        for (const int64_t orgId : locked->accounts.at(uid).orgIds) {
            const sandbox::Organisation& organisation = locked->organisations.at(orgId);
            lines.insert(fmt::format("{} {}", orgId, organisation.name));
            for (const auto& [deptId, department] : organisation.departments)
                lines.insert(lineOf(orgId, department));
            for (const auto& [deptId, members] : organisation.members) {
                for (const KVNS::OrgUserInfo& member : members)
                    lines.insert(fmt::format("{}/{} {} {}", orgId, deptId, member.uid, member.name));
            }
        }
        return lines;
    }

    static std::set<std::string> stored() {
        std::set<std::string> lines;
        for (const auto& row : KVNDB::TqOrganizationDao::instance()->SelectWhere({}))
            lines.insert(fmt::format("{} {}", row->orgId, row->orgName));
        for (const auto& row : KVNDB::TqDepartmentDao::instance()->SelectWhere({"deptId<>0"}))
            lines.insert(lineOf(row->orgId, *row));
        for (const auto& row : KVNDB::TqOrgUserDao::instance()->SelectWhere({}))
            lines.insert(fmt::format("{}/{} {} {}", row->orgId, row->deptId, row->uid, row->name));
        return lines;
    }

    static std::string indexKey() { return UserPathHelper::instance()->userKey(sandbox::kEmployee) + "/Users_8/"; }

    /// How many members of the second organisation its index finds.
    static size_t indexed(const std::string& keyword) {
        using KVNPlatform::OBSearch;
        auto search = OBSearch::GetInstance()->Search(indexKey(), keyword);
        std::set<int64_t> ids;
        for (int64_t id = 0; search.isValid() && (id = OBSearch::NextResult(search)) >= 0;)
            ids.insert(id);
        return ids.size();
    }

    static bool isIndexing(int64_t orgId = kSecond) {
        return CUserConfigBiz::instance()->getBool(fmt::format("kUserKeyInContactSearchBuilding_{}", orgId));
    }

    size_t memberRequests() { return rpc().calls("getUsersSegment").size(); }

    CContactsBiz& contacts = *CContactsBiz::instance();
    std::atomic<int> finishes = 0;

private:
    static std::string lineOf(int64_t orgId, const auto& department) {
        return fmt::format("{}/{} in {} {}", orgId, department.deptId, department.parentDeptId, department.deptName);
    }

    void onJSEventCall(const std::string& eventId, const std::string&) override {
        finishes += eventId == "contact.user.syncfinish";
    }
};

} // namespace test
