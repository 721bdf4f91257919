#include "net/services/directory.h"

#include "sandbox/server/services/switchboard.h"

#include <functional>
#include <ranges>

using namespace KVNS;

namespace sandbox {
namespace {

constexpr int64_t kEveryDepartment = -1;

/// Runs `action` on the organisation, if the caller belongs to it.
template <class Action>
int withOrganisation(World& world, const RpcPeer& peer, int64_t orgId, Action action) {
    if (std::ranges::count(world.accounts[peer.uid].orgIds, orgId) == 0)
        return kNotAllowed;
    action(world.organisations.at(orgId));
    return 0;
}

std::vector<std::reference_wrapper<const OrgUserInfo>> everybodyIn(const Organisation& organisation) {
    std::vector<std::reference_wrapper<const OrgUserInfo>> everybody;
    for (const auto& [deptId, members] : organisation.members)
        everybody.insert(everybody.end(), members.begin(), members.end());
    return everybody;
}

void servePeople(Switchboard& board) {
    World& world = board.world;

    board.serve(ContactsClient::getUsersSegment,
                [&](RpcPeer& peer, auto&, int64_t orgId, int offset, int count, int64_t deptId, auto& page, bool& end) {
                    const auto cut = [&](auto&& members) {
                        int index = 0;
                        for (const OrgUserInfo& member : members) {
                            if (index++ >= offset && std::ssize(page) < count)
                                page.push_back(member);
                        }
                        end = offset + std::ssize(page) >= index;
                    };
                    return withOrganisation(world, peer, orgId, [&](Organisation& organisation) {
                        deptId == kEveryDepartment ? cut(everybodyIn(organisation)) : cut(organisation.members[deptId]);
                    });
                });
    board.serve(ContactsClient::getOrgActiveUser,
                [&](RpcPeer& peer, int64_t orgId, int64_t known, auto& uids, int32_t& version) {
                    return withOrganisation(world, peer, orgId, [&](Organisation& organisation) {
                        version = static_cast<int32_t>(organisation.version);
                        for (const OrgUserInfo& member : everybodyIn(organisation)) {
                            if (known != version && member.activated)
                                uids.push_back(std::to_string(member.uid));
                        }
                    });
                });
    board.serve(WebSearchClient::searchGroupUserList,
                [&](RpcPeer& peer, int64_t orgId, auto&, const std::string& keyword, int count, auto& results) {
                    return withOrganisation(world, peer, orgId, [&](Organisation& organisation) {
                        std::vector<OrgUserHit>& hits = results.emplace_back(OrgSearchResult{orgId}).hits;
                        for (const OrgUserInfo& member : everybodyIn(organisation)) {
                            const std::string text = member.name + '|' + member.pinyin + '|' + member.mobile;
                            const std::string department =
                                member.deptId != 0 ? organisation.departments.at(member.deptId).deptName : "";
                            if (text.find(keyword) != text.npos && std::ssize(hits) < count)
                                hits.push_back({member.uid, member.name, member.mobile, department});
                        }
                    });
                });
}

} // namespace

void serveDirectory(Switchboard& board) {
    World& world = board.world;

    board.serve(ContactsClient::checkVer,
                [&](RpcPeer& peer, int, auto&, auto&, auto& versions, auto&, auto& active, auto& configs) {
                    const Account* account = world.account(peer.uid);
                    for (const int64_t orgId : account ? account->orgIds : std::vector<int64_t>()) {
                        versions[orgId] = active[orgId] = world.organisations.at(orgId).version;
                        configs[orgId] = {};
                    }
                    return 0;
                });
    board.serve(ContactsClient::getOrgBaseInfo, [&](RpcPeer& peer, int64_t orgId, OrgBaseInfo& info) {
        return withOrganisation(world, peer, orgId, [&](const Organisation& organisation) {
            info = {.orgId = orgId, .orgName = organisation.name, .isAuth = true};
        });
    });
    board.serve(ContactsClient::getOrgInfo, [&](RpcPeer& peer, int64_t orgId, OrgInfo& info) {
        return withOrganisation(world, peer, orgId, [&](const Organisation& organisation) {
            info = {
                .orgId = orgId, .orgName = organisation.name, .contactsVersion = organisation.version, .isAuth = true};
        });
    });
    board.serve(ContactsClient::getDepts,
                [&](RpcPeer& peer, auto&, int64_t orgId, auto& departments, int32_t& rootVersion) {
                    return withOrganisation(world, peer, orgId, [&](const Organisation& organisation) {
                        for (const auto& [deptId, department] : organisation.departments)
                            departments.push_back(department);
                        rootVersion = organisation.rootVersion;
                    });
                });
    board.serve(EntSrvClient::getOrgLogo, [&](RpcPeer& peer, const std::vector<int64_t>& orgIds, auto&, auto& logos) {
        for (const int64_t orgId : orgIds)
            withOrganisation(world, peer, orgId,
                             [&](const Organisation& organisation) { logos[orgId] = organisation.logo; });
        return 0;
    });
    servePeople(board);
}

} // namespace sandbox
