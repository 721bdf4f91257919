// Groups: their life, their members, and joining them.

#include "net/services/directory.h"
#include "net/services/group_chat.h"
#include "sandbox/server/services/group_access.h"

using namespace KVNS;

namespace sandbox {
namespace {

using Client = GroupChatClient;

constexpr size_t kAvatarMembers = 5;

enum ApplicationStatus : int16_t { Pending, Passed, Deleted, Rejected };

bool isSecret(const Group& group) {
    return group.settings.type == 1 || group.settings.type == 3;
}

GroupBaseInfo baseInfoOf(World& world, const Group& group, const std::string& uid) {
    const GroupRenewInfo& settings = group.settings;
    const auto& seats = world.groupChat(group.id).seats;
    const Seat seat = seats.contains(uid) ? seats.at(uid) : Seat();
    return {.groupId = group.id,
            .groupName = settings.groupName,
            .groupAvatarUrl = settings.avatarUrl,
            .creatorId = settings.creatorId,
            .groupToken = group.token,
            .isMute = seat.muted,
            .isTopChat = seat.pinned,
            .avatarMembers = {group.members.begin(),
                              group.members.begin() + std::min(kAvatarMembers, group.members.size())},
            .type = settings.type,
            .orgId = settings.orgId,
            .departmentId = group.departmentId,
            .groupNotice = settings.groupNotice,
            .showWatermark = settings.backMask,
            .joinOnlyAdmin = settings.joinOnlyAdmin,
            .joinAuth = settings.joinAuth,
            .canSendBiDa = settings.canSendBida,
            .canAtAll = settings.canUseAt,
            .autoFeedback = settings.autoFeedback,
            .canStickMsg = settings.canStickMsg,
            .viewHistoryMsg = settings.viewHistoryMsg};
}

/// Adds those who have an account, and returns them.
GroupMembers admit(World& world, Group& group, const GroupMembers& candidates, std::vector<std::string>& notAdded) {
    GroupMembers added;
    for (const GroupMemberInfo& candidate : candidates) {
        if (!world.account(candidate.userId)) {
            notAdded.push_back(candidate.userId);
        } else if (!group.member(candidate.userId)) {
            world.join(group, candidate.userId, candidate.role);
            added.push_back(group.members.back());
        }
    }
    return added;
}

int dissolve(const GroupCall& call) {
    // Whoever dissolves a department's group is told as well, and their client waits for that notice.
    const std::string author = call.group.departmentId != 0 ? std::string() : call.uid;
    call.board.announce(call.group.id, author, kGroupDestroyed,
                        DestroyGroupMsg{call.uid, call.name, isSecret(call.group)});
    call.board.world.groupsChangedAt = call.board.world.tick();
    const int64_t id = call.group.id;
    call.board.world.groupChat(id) = {};
    call.board.world.groups.erase(id);
    return 0;
}

void tellOwnerOfApplications(const GroupCall& call) {
    const Message notice{call.board.world.tick(), call.uid, MsgKind::kNotice,
                         Lorq::pack(ChatMsgBody{.type = kApplicationsChanged})};
    call.board.push(call.group.settings.creatorId, call.group.id, notice);
}

/// Among the applications of the group's owner.
auto applicationOf(const GroupCall& call, const std::string& applicant) {
    return std::ranges::find_if(call.board.world.accounts[call.group.settings.creatorId].applications,
                                [&](const JoinGroupApplyInfo& application) {
                                    return application.groupId == call.group.id && application.uid == applicant;
                                });
}

/// A group keeps one application for each person.
int apply(const GroupCall& call, const std::string& inviter) {
    World& world = call.board.world;
    auto& applications = world.accounts[call.group.settings.creatorId].applications;
    if (const auto earlier = applicationOf(call, call.uid); earlier != applications.end()) {
        if (earlier->status == Pending)
            return kAppliedAlready;
        applications.erase(earlier);
    }
    applications.push_back({.groupId = call.group.id,
                            .status = Pending,
                            .uid = call.uid,
                            .name = call.name,
                            .srcUid = inviter,
                            .srcName = world.nameOf(inviter),
                            .groupName = call.group.settings.groupName,
                            .createTime = world.now()});
    tellOwnerOfApplications(call);
    return kAwaitsApproval;
}

int decide(const GroupCall& call, const std::string& applicant, ApplicationStatus status) {
    World& world = call.board.world;
    auto& applications = world.accounts[call.group.settings.creatorId].applications;
    const auto found = applicationOf(call, applicant);
    if (found == applications.end())
        return kNotFound;
    found->status = status;
    found->optTime = world.now();
    found->optUid = call.uid;
    found->optName = call.name;
    if (status == Passed && !call.group.member(applicant)) {
        world.join(call.group, applicant);
        call.board.announce(call.group.id, {}, kJoined,
                            JoinGroupMsg{applicant, found->name, found->srcUid, found->srcName});
    } else if (status == Deleted) {
        applications.erase(found);
    }
    return 0;
}

void serveLifecycle(Switchboard& board) {
    World& world = board.world;

    board.serve(Client::createGroup,
                [&](RpcPeer& peer, const std::string& name, auto& members, int type, auto&, int64_t orgId,
                    const std::string& avatar, int64_t& groupId, std::string& token, auto& notAdded) {
                    Group& group = world.createGroup(name, {peer.uid});
                    admit(world, group, members, notAdded);
                    group.settings.type = type;
                    group.settings.orgId = orgId;
                    group.settings.avatarUrl = avatar;
                    groupId = group.id;
                    token = group.token;
                    board.announce(groupId, peer.uid, kGroupCreated,
                                   CreateGroupMsg{peer.uid, world.nameOf(peer.uid), name, group.members,
                                                  isSecret(group), token, type});
                    return 0;
                });
    serveGroupMethod(board, Client::destroyGroup, Rank::Owner, dissolve);
    board.serve(DepartmentGroupCenterClient::delDepartmentGroup,
                [&](RpcPeer& peer, int64_t orgId, int64_t deptId, int64_t) {
                    for (auto& [id, group] : world.groups) {
                        const GroupCall call{board, group, peer.uid, world.nameOf(peer.uid)};
                        if (group.settings.orgId == orgId && group.departmentId == deptId)
                            return call.has(Rank::Owner) ? dissolve(call) : kNotAllowed;
                    }
                    return kNotFound;
                });

    board.serve(Client::getJoinedGroups,
                [&](RpcPeer& peer, int64_t known, int, int, bool& changed, auto& groups, int64_t& version) {
                    version = world.groupsChangedAt;
                    changed = known != version;
                    for (auto& [id, group] : world.groups) {
                        if (changed && group.member(peer.uid))
                            groups.push_back(baseInfoOf(world, group, peer.uid));
                    }
                    return 0;
                });
    serveGroupMethod(board, Client::getGroupBaseInfo, Rank::Member,
                     [&](const GroupCall& call, auto&, auto&, int, auto& info) {
                         info = baseInfoOf(world, call.group, call.uid);
                         return 0;
                     });
    serveGroupMethod(board, Client::getGroupInfo, Rank::Member,
                     [](const GroupCall& call, int64_t known, auto& settings, bool& changed, auto& members, auto&) {
                         settings = call.group.settings;
                         changed = known != settings.memberVersion;
                         members = changed ? call.group.members : GroupMembers();
                         return 0;
                     });
    board.serve(Client::getClassGroupApps, [&](RpcPeer&, int64_t, int64_t groupId, auto& apps) {
        if (world.groups.contains(groupId))
            apps = world.groups[groupId].apps;
        return 0;
    });
}

void serveMembership(Switchboard& board) {
    World& world = board.world;

    serveGroupMethod(board, Client::addMembers, Rank::Member,
                     [&](const GroupCall& call, auto& members, auto&, auto& notAdded) {
                         const GroupRenewInfo& settings = call.group.settings;
                         if (settings.joinOnlyAdmin && !call.has(Rank::Administrator))
                             return kNotAllowed;
                         const GroupMembers added = admit(world, call.group, members, notAdded);
                         return call.announce(kMembersAdded, AddGroupMemberMsg{.userId = call.uid,
                                                                               .userName = call.name,
                                                                               .memberList = added,
                                                                               .groupName = settings.groupName,
                                                                               .creatorId = settings.creatorId,
                                                                               .type = settings.type,
                                                                               .groupNotice = settings.groupNotice,
                                                                               .orgId = settings.orgId,
                                                                               .groupToken = call.group.token});
                     });
    serveGroupMethod(board, Client::kickoutMembers, Rank::Administrator,
                     [&](const GroupCall& call, const std::vector<std::string>& uids) {
                         if (std::ranges::count(uids, call.group.settings.creatorId) > 0)
                             return kNotAllowed;
                         call.announce(kMembersKicked, OptBatchGroupMsg{call.uid, call.name, call.membersAmong(uids)});
                         for (const std::string& uid : uids)
                             world.leave(call.group, uid);
                         return 0;
                     });
    serveGroupMethod(board, Client::quitGroup, Rank::Member, [&](const GroupCall& call) {
        world.leave(call.group, call.uid);
        call.announce(kMemberQuit, QuitGroupMsg{call.uid, call.name});
        if (call.uid != call.group.settings.creatorId || call.group.members.empty())
            return 0;
        const GroupMemberInfo& heir = call.group.members.front();
        call.group.settings.creatorId = heir.userId;
        return call.announce(kOwnerChanged, OptGroupMsg{heir.userId, heir.userName, call.uid, call.name});
    });
}

void serveJoining(Switchboard& board) {
    World& world = board.world;

    serveGroupMethod(
        board, Client::passJoinInvite, Rank::Anybody, [&](const GroupCall& call, const std::string& inviter, auto&) {
            if (!call.group.member(inviter))
                return kNotAllowed;
            if (call.group.member(call.uid))
                return 0;
            if (call.group.settings.joinAuth)
                return apply(call, inviter);
            world.join(call.group, call.uid);
            return call.announce(kJoined, JoinGroupMsg{call.uid, call.name, inviter, world.nameOf(inviter)});
        });
    board.serve(Client::checkJoinApply, [&](RpcPeer& peer, int64_t, int64_t& version, auto& applications) {
        version = world.lastTick();
        applications = world.accounts[peer.uid].applications;
        return 0;
    });
    for (const auto& [method, status] :
         {std::pair(Client::passJoinApply, Passed), std::pair(Client::rejectJoinApply, Rejected),
          std::pair(Client::delJoinApply, Deleted)}) {
        serveGroupMethod(board, method, Rank::Administrator,
                         [status = status](const GroupCall& call, const std::string& applicant, int64_t) {
                             return decide(call, applicant, status);
                         });
    }
}

} // namespace

GroupMembers GroupCall::membersAmong(const std::vector<std::string>& uids) const {
    GroupMembers found;
    for (const std::string& candidate : uids) {
        if (const GroupMemberInfo* member = group.member(candidate))
            found.push_back(*member);
    }
    return found;
}

bool GroupCall::has(Rank rank) const {
    const GroupMemberInfo* member = group.member(uid);
    const Rank own = !member                           ? Rank::Anybody
                     : uid == group.settings.creatorId ? Rank::Owner
                     : member->isAdmin                 ? Rank::Administrator
                                                       : Rank::Member;
    return own >= rank;
}

void serveGroups(Switchboard& board) {
    serveLifecycle(board);
    serveMembership(board);
    serveJoining(board);
}

} // namespace sandbox
