// The settings of a group and of its members, each with the notice that tells the others.

#include "net/services/group_chat.h"
#include "sandbox/server/services/group_access.h"

using namespace KVNS;

namespace sandbox {
namespace {

using Client = GroupChatClient;

template <class Value>
void setForMembers(const GroupCall& call, const std::vector<std::string>& uids, Value GroupMemberInfo::*field,
                   const Value& value) {
    for (const std::string& uid : uids) {
        if (GroupMemberInfo* member = call.group.member(uid))
            member->*field = value;
    }
    call.group.settings.memberVersion = call.board.world.tick();
}

/// A setting that has no notice of its own: the others are sent all the settings.
template <class Method, class Value>
void serveSetting(Switchboard& board, const Method& method, Value GroupRenewInfo::*field) {
    serveGroupMethod(board, method, Rank::Administrator, [field](const GroupCall& call, Value value) {
        call.group.settings.*field = value;
        return call.announce(kGroupSettingsChanged, ModifyGroupInfoMsg{call.uid, call.name, call.group.settings});
    });
}

template <class Method>
void serveText(Switchboard& board, const Method& method, Rank rank, std::string GroupRenewInfo::*field,
               GroupNotice type) {
    serveGroupMethod(board, method, rank, [field, type](const GroupCall& call, const std::string& text) {
        call.group.settings.*field = text;
        return call.announce(type, ModifyGroupInfoStrMsg{call.uid, call.name, text});
    });
}

void serveMemberSettings(Switchboard& board) {
    serveGroupMethod(
        board, Client::addGroupAdmin, Rank::Owner, [](const GroupCall& call, auto& appointed, auto& dismissed) {
            for (const bool isAdmin : {true, false}) {
                const std::vector<std::string>& uids = isAdmin ? appointed : dismissed;
                setForMembers(call, uids, &GroupMemberInfo::isAdmin, isAdmin);
                if (!uids.empty())
                    call.announce(isAdmin ? kAdminsAdded : kAdminsRemoved,
                                  GroupAdminOptMsg{call.group.id, call.uid, call.name, call.membersAmong(uids)});
            }
            return 0;
        });
    serveGroupMethod(board, Client::gagGroupMember, Rank::Administrator,
                     [](const GroupCall& call, auto& uids, bool gag) {
                         setForMembers(call, uids, &GroupMemberInfo::isGag, gag);
                         return call.announce(gag ? kMembersGagged : kMembersUngagged,
                                              OptBatchGroupMsg{call.uid, call.name, call.membersAmong(uids)});
                     });
    serveGroupMethod(board, Client::modifyNick, Rank::Member, [](const GroupCall& call, const std::string& nickName) {
        setForMembers(call, {call.uid}, &GroupMemberInfo::nickName, nickName);
        return call.announce(kNickChanged, ModifyMemberNickMsg{{call.uid, nickName}});
    });
    serveGroupMethod(board, Client::modifyTeacherSubject, Rank::Member,
                     [](const GroupCall& call, const std::string& uid, const std::string& subject, int64_t) {
                         setForMembers(call, {uid}, &GroupMemberInfo::subject, subject);
                         return call.announce(kSubjectChanged, ModifyMemberNickMsg{{uid, subject}});
                     });
    serveGroupMethod(board, Client::setGroupRemark, Rank::Member, [](const GroupCall& call, const std::string& remark) {
        call.group.remarks[call.uid] = remark;
        return 0;
    });
}

} // namespace

void serveGroupSettings(Switchboard& board) {
    serveText(board, Client::modifyGroupName, Rank::Member, &GroupRenewInfo::groupName, kGroupRenamed);
    serveText(board, Client::setGroupAvatar, Rank::Member, &GroupRenewInfo::avatarUrl, kGroupAvatarChanged);
    serveText(board, Client::modifyGroupNotice, Rank::Administrator, &GroupRenewInfo::groupNotice, kBulletinChanged);

    serveSetting(board, Client::modifyGroupAt, &GroupRenewInfo::canUseAt);
    serveSetting(board, Client::modifyGroupBida, &GroupRenewInfo::canSendBida);
    serveSetting(board, Client::modifyGroupFeedback, &GroupRenewInfo::autoFeedback);
    serveSetting(board, Client::modifyGroupJoinAuth, &GroupRenewInfo::joinAuth);
    serveSetting(board, Client::modifyGroupJoinOnlyAdmin, &GroupRenewInfo::joinOnlyAdmin);
    serveSetting(board, Client::modifyGroupStick, &GroupRenewInfo::canStickMsg);
    serveSetting(board, Client::modifyViewHistoryMsg, &GroupRenewInfo::viewHistoryMsg);

    serveGroupMethod(board, Client::modifyGroupMemberChat, Rank::Administrator,
                     [](const GroupCall& call, bool allowed) {
                         call.group.canPrivateChat = allowed;
                         return 0;
                     });
    serveGroupMethod(board, Client::modifyGroupBackMask, Rank::Administrator, [](const GroupCall& call, bool shown) {
        call.group.settings.backMask = shown;
        return call.announce(kWatermarkChanged, ModifyGroupInfoBoolMsg{call.uid, call.name, shown});
    });
    serveGroupMethod(
        board, Client::modifyGroupCreator, Rank::Owner, [](const GroupCall& call, const std::string& newOwner) {
            const GroupMemberInfo* member = call.group.member(newOwner);
            if (!member)
                return kNotFound;
            call.group.settings.creatorId = newOwner;
            return call.announce(kOwnerChanged, OptGroupMsg{newOwner, member->userName, call.uid, call.name});
        });
    serveGroupMethod(
        board, Client::modifyGroupType, Rank::Owner, [](const GroupCall& call, int type, int64_t orgId, auto&) {
            const auto& organisations = call.board.world.organisations;
            call.group.settings.type = type;
            call.group.settings.orgId = orgId;
            const std::string orgName = organisations.contains(orgId) ? organisations.at(orgId).name : std::string();
            return call.announce(kGroupTypeChanged, ModifyGroupTypeMsg{type, orgId, orgName, call.uid, call.name});
        });
    serveMemberSettings(board);
}

} // namespace sandbox
