// Changing one setting of a group.

#include "base/log.h"
#include "business/message/groups/group_basics.h"
#include "business/message/groups/group_changes.h"
#include "business/message/groups/group_index.h"
#include "business/message/groups/group_operations.h"
#include "business/message/groups/group_store.h"
#include "business/message/groups/tips.h"
#include "net/services/group_chat.h"
#include "store/tables/org_user_table.h"
#include "store/tables/organization_table.h"

using namespace KVNS;
using KVNDB::TqGroup;

namespace groups {
namespace {

using Client = GroupChatClient;

template <class Method, class... Values>
int ask(const Method& method, int64_t groupId, const Values&... values) {
    return logRefusal(method(groupId, values...), method.name, groupId);
}

/// For a setting that is one column of the group's row and leaves no tip.
template <class Method, class Value>
int changeColumn(const Method& method, int64_t groupId, Value TqGroup::*column, const Value& value) {
    const int code = ask(method, groupId, value);
    if (code == 0)
        editGroup(groupId, [&](TqGroup& group) { group.*column = value; });
    return code;
}

/// The user's own change is the latest, even if our reading of the server's clock lags behind the stored time.
int64_t timeOfOwnChange(int64_t groupId, int64_t TqGroup::*lastChange) {
    const GroupRow group = groupTable().SelectByGroupId(groupId);
    return std::max(serverTimeMs(), group ? (*group).*lastChange + 1 : 0);
}

UserIds membersOutside(int64_t groupId, int64_t orgId) {
    UserIds outsiders = userIdsOf(selectMembers({"groupId=? and userId != '' order by id", groupId}));
    std::erase_if(outsiders, [&](const std::string& uid) {
        return KVNDB::TqOrgUserDao::instance()->CountWhere({"orgId=? and uid=?", orgId, uid}) != 0;
    });
    return outsiders;
}

} // namespace

int ChangeGroupName(int64_t groupId, const std::string& name) {
    if (const int code = ask(Client::modifyGroupName, groupId, name))
        return code;
    ApplyGroupRenamed({groupId, kGroupRenamed, BuildGroupNameChangedTip(myNameInGroup(groupId), name)},
                      timeOfOwnChange(groupId, &TqGroup::lastUpdateGroupNameTime), name);
    clearUnreadCount("ChangeGroupName", groupId);
    return 0;
}

int ChangeGroupNotice(int64_t groupId, const std::string& notice) {
    if (const int code = ask(Client::modifyGroupNotice, groupId, notice))
        return code;
    const std::string me = CIMMessageBiz::GetCurrentUid();
    ModifyGroupNotice({groupId, kBulletinChanged, BuildNoticeChangedTip(me)},
                      timeOfOwnChange(groupId, &TqGroup::lastUpdateGroupNoticeTime), notice, me);
    clearUnreadCount("ChangeGroupNotice", groupId);
    return 0;
}

int ChangeGroupRemark(int64_t groupId, const std::string& remark) {
    if (const int code = changeColumn(Client::setGroupRemark, groupId, &TqGroup::groupRemark, remark))
        return code;
    indexGroups(groupTable().SelectWhere({"groupId=?", groupId}));
    return 0;
}

int ChangeGroupType(int64_t groupId, int type, int64_t orgId) {
    const bool isInside = type == GroupType::kInsideOrganisation;
    if (isInside && orgId <= 0) {
        LOG_ERROR("ChangeGroupType to orgInside. Wrong orgId");
        return kRefusedLocally;
    }
    const UserIds outsiders = isInside ? membersOutside(groupId, orgId) : UserIds();
    if (const int code = ask(Client::modifyGroupType, groupId, type, orgId, outsiders))
        return code;
    const auto organisation = KVNDB::TqOrganizationDao::instance()->SelectOrgName(orgId);
    const std::string tip = BuildGroupTypeChangedTip(type, organisation ? organisation->orgName : std::string(),
                                                     myNameInGroup(groupId), CIMMessageBiz::GetCurrentUid());
    ApplyGroupTypeChanged({groupId, kGroupTypeChanged, tip}, type, orgId);
    clearUnreadCount("ChangeGroupType", groupId);
    return 0;
}

int ChangeGroupAvatarUrl(int64_t groupId, const std::string& url) {
    if (const int code = ask(Client::setGroupAvatar, groupId, url))
        return code;
    const std::string tip = BuildAvatarChangedTip(CIMMessageBiz::GetCurrentUid(), myNameInGroup(groupId));
    ApplyAvatarChanged({groupId, kGroupAvatarChanged, tip}, url, true);
    return 0;
}

int ModifyNickNameInGroup(int64_t groupId, const std::string& nickName) {
    if (const int code = ask(Client::modifyNick, groupId, nickName))
        return code;
    ApplyMemberNickName({groupId, kNickChanged}, CIMMessageBiz::GetCurrentUid(), nickName);
    clearUnreadCount("ChangeNickNameInGroup", groupId);
    return 0;
}

int ModifyTeacherSubject(int64_t groupId, const std::string& userId, const std::string& subject, int64_t subjectId) {
    if (const int code = ask(Client::modifyTeacherSubject, groupId, userId, subject, subjectId))
        return code;
    ApplyMemberSubject(groupId, userId, subject);
    return 0;
}

int ChangeShowWatermark(int64_t groupId, bool show) {
    // The chat gets its row whatever the server says.
    CIMMessageBiz::editChat(groupChatId(groupId), [](auto&) { return true; });
    if (const int code = ask(Client::modifyGroupBackMask, groupId, show))
        return code;
    ApplyWatermarkChanged({groupId, kWatermarkChanged}, show);
    return 0;
}

int ChangeJoinAuth(int64_t groupId, bool needVerify) {
    return changeColumn(Client::modifyGroupJoinAuth, groupId, &TqGroup::joinAuth, needVerify);
}

int ChangeCanSendBiDa(int64_t groupId, bool canSendBida) {
    return changeColumn(Client::modifyGroupBida, groupId, &TqGroup::canSendBiDa, canSendBida);
}

int ChangeCanAtAll(int64_t groupId, bool canAtAll) {
    return changeColumn(Client::modifyGroupAt, groupId, &TqGroup::canAtAll, canAtAll);
}

int ChangeJoinOnlyAdmin(int64_t groupId, bool onlyOwner) {
    return changeColumn(Client::modifyGroupJoinOnlyAdmin, groupId, &TqGroup::joinOnlyAdmin, onlyOwner);
}

int ChangeAutoFeedback(int64_t groupId, bool autoFeedback) {
    return changeColumn(Client::modifyGroupFeedback, groupId, &TqGroup::autoFeedback, autoFeedback);
}

int ChangeGroupCanPrivateChat(int64_t groupId, bool canPrivateChat) {
    return changeColumn(Client::modifyGroupMemberChat, groupId, &TqGroup::canPrivateChat, canPrivateChat);
}

int ModifyGroupStick(int64_t groupId, bool isOpen) {
    return changeColumn(Client::modifyGroupStick, groupId, &TqGroup::canStickMsg, isOpen);
}

int ModifyGroupCanSeeHistoryMsg(int64_t groupId, int historyType) {
    return changeColumn(Client::modifyViewHistoryMsg, groupId, &TqGroup::viewHistoryMsg, historyType);
}

} // namespace groups
