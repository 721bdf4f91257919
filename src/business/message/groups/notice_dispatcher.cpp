#include "business/message/groups/notice_dispatcher.h"

#include "base/log.h"
#include "business/message/groups/applications.h"
#include "business/message/groups/group_basics.h"
#include "business/message/groups/group_changes.h"
#include "business/message/groups/group_store.h"
#include "business/message/groups/notice_texts.h"
#include "business/message/groups/tips.h"
#include "business/message/local_notice.h"
#include "business/message/message_store.h"
#include "business/records/message.h"

using namespace KVNS;

namespace groups {
namespace {

/// A pushed notice on its way to its handler, which may adjust how it shows.
struct Pushed : GroupChange {
    const TQMessage& message;
};

/// Passes the notice on without a trace in the chat.
void tellPages(const Pushed& pushed) {
    if (!pushed.notify)
        return;
    TQMessage message = pushed.message;
    message.content = pushed.tip;
    message.originMsg = pushed.detail;
    CIMMessageBiz::instance()->NotifyReceiveNewMessage(message, true);
}

/// Saves a group that the user has come into, as the server describes it or, failing that, as the notice does.
void enterGroup(const Pushed& pushed, KVNDB::TqGroup row, const GroupMembers& members) {
    const std::optional<GroupInfo> info = askGroupInfo(pushed.groupId);
    if (info) {
        FillDbGroupFromGroupInfo(row, info->settings);
        storeGroup(row);
        // Members from an earlier stay in the group may have left since.
        UpdateGroupMembers(pushed.groupId, info->members);
    }
    SaveGroupInfo(pushed, row, info ? info->members : members);
}

/// A notice applied after the fetch that stored it may be older than what the fetch brought besides.
void showNewestIn(int64_t groupId) {
    withRows([&] {
        const std::string chatId = groupChatId(groupId);
        if (const auto chat = chatTable().SelectByChatId(chatId)) {
            showNewestMessage(*chat);
            chatTable().Update(chatId, chat);
        }
    });
}

bool takeOwnDissolution(int64_t groupId) {
    bool isOwn = false;
    withRows([&] {
        int64_t& expected = MessageUser::current()->dissolvedDepartmentGroup;
        isOwn = expected == groupId;
        if (isOwn)
            expected = 0;
    });
    return isOwn;
}

// The group

void onCreated(Pushed& pushed, const CreateGroupMsg& notice) {
    enterGroup(pushed,
               BuildCreatedGroupRow(pushed.groupId, notice.groupName, notice.groupType, notice.groupToken,
                                    notice.userId, notice.memberList),
               notice.memberList);
}

void onDestroyed(Pushed& pushed, const DestroyGroupMsg& notice) {
    if (takeOwnDissolution(pushed.groupId))
        return;
    pushed.tip = BuildDismissGroupTip(notice.userId, notice.userName, notice.isSecurity, pushed.message.sendTimestamp);
    DisableGroup(pushed);
}

void onRenamed(Pushed& pushed, const ModifyGroupNameMsg& notice) {
    ApplyGroupRenamed(pushed, pushed.message.sendTimestamp, notice.groupName);
}

void onAvatarChanged(Pushed& pushed, const ModifyGroupAvatarMsg& notice) {
    pushed.msgId = 0;
    ApplyAvatarChanged(pushed, notice.groupAvatar, false);
}

void onBulletinChanged(Pushed& pushed, const ModifyGroupInfoStrMsg& notice) {
    ModifyGroupNotice(pushed, pushed.message.sendTimestamp, notice.value, notice.userId);
}

void onOwnerChanged(Pushed& pushed, const OptGroupMsg& notice) {
    ApplyOwnerChanged(pushed, notice.userId);
}

void onWatermarkChanged(Pushed& pushed, const ModifyGroupInfoBoolMsg& notice) {
    ApplyWatermarkChanged(pushed, notice.value);
}

void onSettingsChanged(Pushed& pushed, const ModifyGroupInfoMsg& notice) {
    editGroup(pushed.groupId, [&](KVNDB::TqGroup& group) { FillDbGroupFromGroupInfo(group, notice.info); });
    tellPages(pushed);
}

void onTypeChanged(Pushed& pushed, const ModifyGroupTypeMsg& notice) {
    pushed.contentType = kGroupTypeChanged;
    pushed.tip = BuildGroupTypeChangedTip(notice.type, notice.orgName, notice.userName, notice.userId);
    ApplyGroupTypeChanged(pushed, notice.type, notice.orgId);
}

// Who comes and goes

void onMembersAdded(Pushed& pushed, const AddGroupMemberMsg& notice) {
    const GroupMembers members = addedMembersOf(notice);
    if (!findMe(members)) {
        EnsureGroupInfo(pushed.groupId);
        return SaveAddedGroupMembers(pushed, members);
    }
    // The notice has -1 for what it leaves open.
    KVNDB::TqGroup row = BuildCreatedGroupRow(pushed.groupId, notice.groupName, std::max(notice.type, 0),
                                              notice.groupToken, notice.creatorId, members);
    row.groupNotice = notice.groupNotice;
    row.orgId = std::max<int64_t>(notice.orgId, 0);
    row.departmentId = std::max<int64_t>(notice.departmentId, 0);
    enterGroup(pushed, row, members);
}

void onJoined(Pushed& pushed, const JoinGroupMsg& notice) {
    pushed.contentType = kJoinedByCode;
    const GroupMembers members{MakeMemberEntry(notice.userId, notice.userName)};
    const GroupRow group = isMe(notice.userId) ? groupTable().SelectByGroupId(pushed.groupId) : nullptr;
    if (!group)
        return SaveAddedGroupMembers(pushed, members);
    // The user may be back in a group that they had left.
    group->disabled = false;
    enterGroup(pushed, *group, members);
}

void onKicked(Pushed& pushed, const KickoutMemberMsg& notice) {
    ApplyMembersRemoved(pushed, {MakeMemberEntry(notice.memberId, notice.memberName)}, notice.userId);
}

void onSeveralKicked(Pushed& pushed, const OptBatchGroupMsg& notice) {
    ApplyMembersRemoved(pushed, notice.memberList, notice.optId);
}

void onQuit(Pushed& pushed, const QuitGroupMsg& notice) {
    ApplyMembersRemoved(pushed, {MakeMemberEntry(notice.userId, notice.userName)}, notice.userId);
}

void onUnactivated(Pushed& pushed) {
    pushed.contentType = LocalType::kTip;
    showInChat(pushed, {.store = false});
}

// What members may do

void onGag(Pushed& pushed, const OptBatchGroupMsg& notice) {
    ApplyMembersGag(pushed, notice.memberList, pushed.contentType == kMembersGagged);
}

void onAdminsChanged(Pushed& pushed, const GroupAdminOptMsg& notice) {
    (pushed.contentType == kAdminsAdded ? ApplyAdminsAdded : ApplyAdminsRemoved)(pushed, notice.users);
}

void onDepartmentManagerChanged(Pushed& pushed) {
    showInChat(pushed, {});
}

// No row records who may manage the group's notice, so these four only leave their tip

void RemoveGroupNoticeManager(Pushed& pushed) {
    showInChat(pushed, {.kind = LocalNoticeMessage::BulletinManagers});
}

void AddGroupNoticeManager(Pushed& pushed, const OptGroupMsg& notice) {
    LOG_DEBUG("AddGroupNoticeManager ------ - groupId({})--memberId({})--", pushed.groupId, notice.userId);
    showInChat(pushed, {.kind = LocalNoticeMessage::BulletinManagers});
}

void AddGroupNoticeManagers(Pushed& pushed, const OptBatchGroupMsg& notice) {
    LOG_DEBUG("AddGroupNoticeManagers ------ - groupId({})--memberId({})--", pushed.groupId, notice.optId);
    showInChat(pushed, {.kind = LocalNoticeMessage::BulletinManagers});
}

void RemoveGroupNoticeManagers(Pushed& pushed, const OptBatchGroupMsg& notice) {
    LOG_DEBUG("RemoveGroupNoticeManagers ------ - groupId({})--memberId({})--", pushed.groupId, notice.optId);
    showInChat(pushed, {.kind = LocalNoticeMessage::BulletinManagers});
}

// What members are called, and pinned messages

void onNickChanged(Pushed& pushed, const ModifyMemberNickMsg& notice) {
    pushed.msgId = 0;
    pushed.tip.clear();
    ApplyMemberNickName(pushed, notice.userId, notice.userName);
    tellPages(pushed);
}

void onMembersRenamed(Pushed& pushed, const ModifyMembersName& notice) {
    ApplyMembersRenamed(pushed.groupId, notice);
    tellPages(pushed);
}

void onSubjectChanged(Pushed& pushed, const ModifyMemberNickMsg& notice) {
    // The record is that of a nick name, with the subject in the name's place.
    ApplyMemberSubject(pushed.groupId, notice.userId, notice.userName);
    tellPages(pushed);
}

void onSubjectsChanged(Pushed& pushed, const BatchModSubjectMsg& notice) {
    for (const GroupTeacherSubject& entry : notice.changeSubjects)
        ApplyMemberSubject(pushed.groupId, entry.uid, entry.subject);
    tellPages(pushed);
}

void onPinChanged(Pushed& pushed) {
    tellPages(pushed);
}

template <class Record>
void unpackFor(void (*handler)(Pushed&, const Record&), Pushed& pushed) {
    if (const auto record = Lorq::unpack<Record>(pushed.message.content))
        handler(pushed, *record);
}

template <auto kHandler>
void withRecord(Pushed& pushed) {
    unpackFor(kHandler, pushed);
}

enum Preparation { AsItIs, FetchUnknownGroup };

struct Route {
    int type;
    Preparation preparation;
    void (*handler)(Pushed&);
};

constexpr Route kRoutes[] = {
    {kGroupCreated, AsItIs, withRecord<onCreated>},
    {kGroupRenamed, FetchUnknownGroup, withRecord<onRenamed>},
    {kGroupAvatarChanged, FetchUnknownGroup, withRecord<onAvatarChanged>},
    {kMembersAdded, AsItIs, withRecord<onMembersAdded>},
    {kMemberKicked, FetchUnknownGroup, withRecord<onKicked>},
    {kMemberQuit, FetchUnknownGroup, withRecord<onQuit>},
    {kGroupDestroyed, FetchUnknownGroup, withRecord<onDestroyed>},
    {kMembersUnactivated, FetchUnknownGroup, onUnactivated},
    {kBulletinChanged, FetchUnknownGroup, withRecord<onBulletinChanged>},
    {kDepartmentManagerAdded, FetchUnknownGroup, onDepartmentManagerChanged},
    {kDepartmentManagerRemoved, FetchUnknownGroup, onDepartmentManagerChanged},
    {kOwnerChanged, FetchUnknownGroup, withRecord<onOwnerChanged>},
    {kWatermarkChanged, FetchUnknownGroup, withRecord<onWatermarkChanged>},
    {kJoinedByCode, FetchUnknownGroup, withRecord<onJoined>},
    {kGroupSettingsChanged, FetchUnknownGroup, withRecord<onSettingsChanged>},
    {kMembersKicked, FetchUnknownGroup, withRecord<onSeveralKicked>},
    {kNickChanged, FetchUnknownGroup, withRecord<onNickChanged>},
    {kMembersGagged, FetchUnknownGroup, withRecord<onGag>},
    {kMembersUngagged, FetchUnknownGroup, withRecord<onGag>},
    {kJoined, FetchUnknownGroup, withRecord<onJoined>},
    {kGroupTypeChanged, FetchUnknownGroup, withRecord<onTypeChanged>},
    {kBulletinManagerAdded, AsItIs, withRecord<AddGroupNoticeManager>},
    {kMessagePinned, AsItIs, onPinChanged},
    {kMessageUnpinned, AsItIs, onPinChanged},
    {kPinRemoved, AsItIs, onPinChanged},
    {kAdminsAdded, AsItIs, withRecord<onAdminsChanged>},
    {kAdminsRemoved, AsItIs, withRecord<onAdminsChanged>},
    {kSubjectChanged, AsItIs, withRecord<onSubjectChanged>},
    {kBulletinManagerRemoved, AsItIs, RemoveGroupNoticeManager},
    {kGroupTypeSet, FetchUnknownGroup, withRecord<onTypeChanged>},
    {kMembersRenamed, AsItIs, withRecord<onMembersRenamed>},
    {kSubjectsChanged, AsItIs, withRecord<onSubjectsChanged>},
    {kBulletinManagersAdded, AsItIs, withRecord<AddGroupNoticeManagers>},
    {kBulletinManagersRemoved, AsItIs, withRecord<RemoveGroupNoticeManagers>},
};

} // namespace

void DispatchGroupNotice(const TQMessage& message, bool isStored) {
    if (message.msgType == kApplicationsChanged)
        return FetchGroupApplyMessageNotify();
    const Route* const route = std::ranges::find(kRoutes, message.msgType, &Route::type);
    if (route == std::end(kRoutes))
        return;
    if (route->preparation == FetchUnknownGroup)
        EnsureGroupInfo(message.groupId);
    const std::optional<NoticeText> text = MakeGroupNotifyTip(message);
    if (!text)
        return LOG_ERROR("DispatchGroupNotice - unreadable notice of type {}, groupId={}", message.msgType,
                         message.groupId);
    // Without its id, the notice leaves no second message and no unread count.
    Pushed pushed{{message.groupId, message.msgType, text->tip, isStored ? 0 : message.msgId, text->detail, !isStored},
                  message};
    route->handler(pushed);
    if (isStored)
        showNewestIn(message.groupId);
}

void expectOwnDissolution(int64_t groupId) {
    withRows([&] { MessageUser::current()->dissolvedDepartmentGroup = groupId; });
}

} // namespace groups
