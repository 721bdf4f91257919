#include "business/message/groups/notice_texts.h"

#include "base/sdk_localization.h"
#include "business/message/groups/group_basics.h"
#include "business/message/groups/tips.h"
#include "business/records/group_notices.h"

using namespace KVNS;

namespace groups {
namespace {

using Describe = std::function<std::optional<NoticeText>(const TQMessage&)>;

/// The service's record behind a JSON form.
template <class Record>
Record recordBehind(const JsonNotice<Record>&);

/// The pinned message travels inside the notice, and the pages get it in their own form.
JsonGroupStickMsg PrepareGroupStickMessage(const GroupStickMsgRecord& record) {
    TQMessage pinned;
    pinned.msgId = record.msgId;
    pinned.sequence = record.message.seqId > 0 ? record.message.seqId : record.msgId;
    pinned.msgType = record.message.type;
    pinned.content = record.message.content;
    pinned.extendData = record.message.extdata;
    pinned.fromUserName = record.message.userName;

    JsonGroupStickMsg form(record);
    form.message = CIMMessageBiz::MessageToUIMessage(pinned);
    form.msgIdText = std::to_string(record.msgId);
    return form;
}

template <class Form, class Record>
Form formOf(const Record& record, const TQMessage& message) {
    if constexpr (std::is_same_v<Form, JsonGroupStickMsg>)
        return PrepareGroupStickMessage(record);
    else if constexpr (std::is_same_v<Form, JsonBatchModSubjectMsg>)
        return Form(record, message.groupId);
    else
        return Form(record);
}

/// `tip` takes the record and the message that it came in.
template <class Form, class Tip>
Describe as(Tip tip) {
    return [tip](const TQMessage& message) -> std::optional<NoticeText> {
        const auto record = Lorq::unpack<decltype(recordBehind(std::declval<Form>()))>(message.content);
        if (!record)
            return std::nullopt;
        return NoticeText{tip(*record, message), formOf<Form>(*record, message).toJson()};
    };
}

template <class Form>
Describe withoutTip() {
    return as<Form>([](auto&, auto&) { return std::string(); });
}

/// The name in the record, followed by a fixed text.
template <class Form>
Describe nameAnd(const char* key) {
    return as<Form>([key](auto& r, auto&) { return r.userName + SDKLocalizationHelper::localize(key); });
}

std::map<int, Describe> makeDescriptions() {
    const Describe managers = as<JsonGroupMemberMsg>([](auto& r, auto& message) {
        return MakeDepartmentManagerTip(r.memberList, message.msgType == kDepartmentManagerRemoved);
    });
    const Describe joined = as<JsonJoinGroupMsg>(
        [](auto& r, auto& message) { return BuildJoinGroupTip(message.msgType, r.userName, r.fromName); });
    const Describe gag = as<JsonOptBatchGroupMsg>(
        [](auto& r, auto& message) { return BuildGagTip(r.memberList, r.optName, message.msgType == kMembersGagged); });
    const Describe unpinned =
        as<JsonGroupStickCancelMsg>([](auto& r, auto&) { return BuildUnsetTopmostTip(r.userName); });

    return {
        {kGroupCreated,
         as<JsonCreateGroupMsg>([](auto& r, auto&) { return BuildCreateGroupTip(r.userId, r.userName, r.groupType); })},
        {kGroupRenamed,
         as<JsonModifyGroupNameMsg>([](auto& r, auto&) { return BuildGroupNameChangedTip(r.userName, r.groupName); })},
        {kGroupAvatarChanged, nameAnd<JsonModifyGroupAvatarMsg>("ls_sdk_changedselfheadimg")},
        {kMembersAdded,
         as<JsonAddGroupMemberMsg>([](auto& r, auto&) { return MakeMembersAddedTip(addedMembersOf(r), r.userName); })},
        {kMemberKicked,
         as<JsonKickoutMemberMsg>([](auto& r, auto&) { return BuildYouWereKickedTip(r.memberId, r.memberName); })},
        {kMemberQuit, as<JsonQuitGroupMsg>([](auto& r, auto& message) {
             return BuildQuitGroupTip(r.userId, r.userName, isSecretGroup(message.groupId));
         })},
        {kGroupDestroyed, as<JsonDestroyGroupMsg>([](auto& r, auto& message) {
             return BuildDismissGroupTip(r.userId, r.userName, isSecretGroup(message.groupId), message.sendTimestamp);
         })},
        {kMembersUnactivated,
         as<JsonUnactivatedMemberMsg>([](auto& r, auto&) { return BuildUnactivatedMembersTip(r.users, r.count); })},
        {kBulletinChanged,
         as<JsonModifyGroupInfoStrMsg>([](auto& r, auto&) { return BuildNoticeChangedTip(r.userId); })},
        {kDepartmentManagerAdded, managers},
        {kDepartmentManagerRemoved, managers},
        {kOwnerChanged, as<JsonOptGroupMsg>([](auto& r, auto&) { return BuildOwnerChangedTip(r.userId); })},
        {kWatermarkChanged, withoutTip<JsonModifyGroupInfoBoolMsg>()},
        {kJoinedByCode, joined},
        {kJoined, joined},
        {kGroupSettingsChanged, withoutTip<JsonModifyGroupInfoMsg>()},
        {kMembersKicked,
         as<JsonOptBatchGroupMsg>([](auto& r, auto&) { return BuildKickoutTip(r.memberList, r.optId, r.optName); })},
        {kNickChanged, nameAnd<JsonModifyMemberNickMsg>("ls_sdk_changedgroupname")},
        {kMembersGagged, gag},
        {kMembersUngagged, gag},
        {kGroupTypeChanged, as<JsonModifyGroupTypeMsg>([](auto& r, auto&) {
             return BuildGroupTypeChangedTip(r.type, r.orgName, r.userName, r.userId);
         })},
        {kGroupTypeSet, withoutTip<JsonModifyGroupTypeMsg>()},
        {kBulletinManagerAdded, as<JsonAddGroupBulletinManagerMsg>(
                                    [](auto& r, auto&) { return BuildAddNoticeManagerTip(r.optName, r.userName); })},
        {kBulletinManagerRemoved, as<JsonAddGroupBulletinManagerMsg>([](auto& r, auto&) {
             return BuildRemoveNoticeManagerTip(r.optName, r.userName);
         })},
        {kBulletinManagersAdded,
         as<JsonOptBatchGroupMsg>([](auto& r, auto&) { return BuildNoticeManagersAddedTip(r.optName, r.memberList); })},
        {kBulletinManagersRemoved, as<JsonOptBatchGroupMsg>([](auto& r, auto&) {
             return BuildNoticeManagersRemovedTip(r.optName, r.memberList);
         })},
        {kMessagePinned, as<JsonGroupStickMsg>([](auto& r, auto&) { return BuildSetTopmostTip(r.userName); })},
        {kMessageUnpinned, unpinned},
        {kPinRemoved, unpinned},
        {kAdminsAdded,
         as<JsonGroupAdminOptMsg>([](auto& r, auto&) { return BuildAdminsAddedTip(r.uid, r.userName, r.users); })},
        {kAdminsRemoved,
         as<JsonGroupAdminOptMsg>([](auto& r, auto&) { return BuildAdminsRemovedTip(r.uid, r.userName, r.users); })},
        {kSubjectChanged, withoutTip<JsonModifyMemberNickMsg>()},
        {kMembersRenamed, withoutTip<JsonModifyMembersName>()},
        {kSubjectsChanged, withoutTip<JsonBatchModSubjectMsg>()},
    };
}

} // namespace

std::optional<NoticeText> MakeGroupNotifyTip(const TQMessage& message) {
    // Never destroyed, since pool threads may outlive main().
    static const auto& kDescriptions = *new auto(makeDescriptions());
    const auto found = kDescriptions.find(message.msgType);
    return found == kDescriptions.end() ? std::nullopt : found->second(message);
}

GroupMembers addedMembersOf(const AddGroupMemberMsg& notice) {
    GroupMembers members = notice.memberList;
    members.insert(members.end(), notice.notactiveList.begin(), notice.notactiveList.end());
    return members;
}

} // namespace groups
