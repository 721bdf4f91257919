#include "business/records/group_notices.h"

#include "business/records/json_form.h"

using JSONHelper::FormOf;
using JSONHelper::JsonForm;

const JsonForm& JsonCreateGroupMsg::jsonForm() const {
    using Self = JsonCreateGroupMsg;
    static const JsonForm kForm = FormOf<Self>()
                                      .writeOnly<&Self::userId, &Self::userName, &Self::groupName, &Self::isSecurity,
                                                 &Self::groupToken, &Self::groupType, &Self::memberList>();
    return kForm;
}

const JsonForm& JsonModifyGroupNameMsg::jsonForm() const {
    using Self = JsonModifyGroupNameMsg;
    static const JsonForm kForm = FormOf<Self>().writeOnly<&Self::userId, &Self::userName, &Self::groupName>();
    return kForm;
}

const JsonForm& JsonModifyGroupAvatarMsg::jsonForm() const {
    using Self = JsonModifyGroupAvatarMsg;
    static const JsonForm kForm = FormOf<Self>().writeOnly<&Self::userId, &Self::userName, &Self::groupAvatar>();
    return kForm;
}

const JsonForm& JsonAddGroupMemberMsg::jsonForm() const {
    using Self = JsonAddGroupMemberMsg;
    static const JsonForm kForm = FormOf<Self>()
                                      .writeOnly<&Self::userId, &Self::userName, &Self::groupName, &Self::isNew,
                                                 &Self::creatorId, &Self::isActivate, &Self::type, &Self::groupNotice,
                                                 &Self::groupToken, &Self::memberList, &Self::notactiveList>()
                                      .writeAs<&Self::orgIdText>("orgId")
                                      .writeAs<&Self::departmentIdText>("departmentId");
    return kForm;
}

const JsonForm& JsonKickoutMemberMsg::jsonForm() const {
    using Self = JsonKickoutMemberMsg;
    static const JsonForm kForm =
        FormOf<Self>().writeOnly<&Self::userId, &Self::userName, &Self::memberId, &Self::memberName>();
    return kForm;
}

const JsonForm& JsonQuitGroupMsg::jsonForm() const {
    static const JsonForm kForm =
        FormOf<JsonQuitGroupMsg>().writeOnly<&JsonQuitGroupMsg::userId, &JsonQuitGroupMsg::userName>();
    return kForm;
}

const JsonForm& JsonDestroyGroupMsg::jsonForm() const {
    using Self = JsonDestroyGroupMsg;
    static const JsonForm kForm = FormOf<Self>().writeOnly<&Self::userId, &Self::userName, &Self::isSecurity>();
    return kForm;
}

const JsonForm& JsonUnactivatedMemberMsg::jsonForm() const {
    static const JsonForm kForm = FormOf<JsonUnactivatedMemberMsg>()
                                      .writeOnly<&JsonUnactivatedMemberMsg::count, &JsonUnactivatedMemberMsg::users>();
    return kForm;
}

const JsonForm& JsonModifyGroupInfoStrMsg::jsonForm() const {
    using Self = JsonModifyGroupInfoStrMsg;
    static const JsonForm kForm = FormOf<Self>().writeOnly<&Self::userId, &Self::userName, &Self::value>();
    return kForm;
}

const JsonForm& JsonGroupMemberMsg::jsonForm() const {
    static const JsonForm kForm = FormOf<JsonGroupMemberMsg>().writeOnly<&JsonGroupMemberMsg::memberList>();
    return kForm;
}

const JsonForm& JsonOptGroupMsg::jsonForm() const {
    using Self = JsonOptGroupMsg;
    static const JsonForm kForm =
        FormOf<Self>().writeOnly<&Self::userId, &Self::userName, &Self::optId, &Self::optName>();
    return kForm;
}

const JsonForm& JsonModifyGroupInfoBoolMsg::jsonForm() const {
    using Self = JsonModifyGroupInfoBoolMsg;
    static const JsonForm kForm = FormOf<Self>().writeOnly<&Self::userId, &Self::userName, &Self::value>();
    return kForm;
}

const JsonForm& JsonJoinGroupMsg::jsonForm() const {
    using Self = JsonJoinGroupMsg;
    static const JsonForm kForm =
        FormOf<Self>().writeOnly<&Self::userId, &Self::userName, &Self::fromId, &Self::fromName, &Self::role>();
    return kForm;
}

const JsonForm& JsonGroupRenewInfo::jsonForm() const {
    using Self = JsonGroupRenewInfo;
    static const JsonForm kForm =
        FormOf<Self>()
            .writeOnly<&Self::groupName, &Self::groupNotice, &Self::backMask, &Self::creatorId, &Self::joinOnlyAdmin,
                       &Self::joinAuth, &Self::canSendBida, &Self::canUseAt, &Self::autoFeedback, &Self::canStickMsg,
                       &Self::type, &Self::viewHistoryMsg>()
            .writeAs<&Self::memberVersionText>("memberVersion")
            .writeAs<&Self::cloudDiskIdText>("cloudDiskId")
            .writeAs<&Self::orgIdText>("orgId");
    return kForm;
}

const JsonForm& JsonModifyGroupInfoMsg::jsonForm() const {
    using Self = JsonModifyGroupInfoMsg;
    static const JsonForm kForm = FormOf<Self>().writeOnly<&Self::userId, &Self::userName, &Self::info>();
    return kForm;
}

const JsonForm& JsonOptBatchGroupMsg::jsonForm() const {
    using Self = JsonOptBatchGroupMsg;
    static const JsonForm kForm = FormOf<Self>().writeOnly<&Self::optId, &Self::optName, &Self::memberList>();
    return kForm;
}

const JsonForm& JsonModifyMemberNickMsg::jsonForm() const {
    static const JsonForm kForm =
        FormOf<JsonModifyMemberNickMsg>()
            .writeOnly<&JsonModifyMemberNickMsg::userId, &JsonModifyMemberNickMsg::userName>();
    return kForm;
}

const JsonForm& JsonModifyGroupTypeMsg::jsonForm() const {
    using Self = JsonModifyGroupTypeMsg;
    static const JsonForm kForm = FormOf<Self>()
                                      .writeOnly<&Self::type, &Self::orgName, &Self::userId, &Self::userName>()
                                      .writeAs<&Self::orgIdText>("orgId");
    return kForm;
}

const JsonForm& JsonAddGroupBulletinManagerMsg::jsonForm() const {
    using Self = JsonAddGroupBulletinManagerMsg;
    static const JsonForm kForm =
        FormOf<Self>().writeOnly<&Self::userId, &Self::userName, &Self::optId, &Self::optName>();
    return kForm;
}

const JsonForm& JsonGroupStickMsg::jsonForm() const {
    using Self = JsonGroupStickMsg;
    static const JsonForm kForm =
        FormOf<Self>().writeOnly<&Self::time, &Self::uid, &Self::userName, &Self::message>().writeAs<&Self::msgIdText>(
            "msgId");
    return kForm;
}

const JsonForm& JsonGroupStickCancelMsg::jsonForm() const {
    using Self = JsonGroupStickCancelMsg;
    static const JsonForm kForm =
        FormOf<Self>().writeOnly<&Self::groupId, &Self::uid, &Self::userName>().writeAs<&Self::msgIdText>("msgId");
    return kForm;
}

const JsonForm& JsonGroupAdminOptMsg::jsonForm() const {
    using Self = JsonGroupAdminOptMsg;
    static const JsonForm kForm = FormOf<Self>().writeOnly<&Self::groupId, &Self::uid, &Self::userName, &Self::users>();
    return kForm;
}

const JsonForm& JsonModifyMembersName::jsonForm() const {
    using Self = JsonModifyMembersName;
    static const JsonForm kForm = FormOf<Self>().writeOnly<&Self::optId, &Self::optName, &Self::memberNames>();
    return kForm;
}

const JsonForm& JsonGroupTeacherSubject::jsonForm() const {
    using Self = JsonGroupTeacherSubject;
    static const JsonForm kForm = FormOf<Self>().writeOnly<&Self::groupId, &Self::uid, &Self::subject>();
    return kForm;
}

JsonBatchModSubjectMsg::JsonBatchModSubjectMsg(const KVNS::BatchModSubjectMsg& notice, int64_t groupId)
    : JsonNotice(notice) {
    for (const KVNS::GroupTeacherSubject& entry : notice.changeSubjects)
        changeSubjects.emplace_back(entry, groupId);
}

const JsonForm& JsonBatchModSubjectMsg::jsonForm() const {
    using Self = JsonBatchModSubjectMsg;
    static const JsonForm kForm = FormOf<Self>().writeOnly<&Self::optUid, &Self::optName, &Self::changeSubjects>();
    return kForm;
}
