#include "business/records/group.h"

#include "business/records/json_form.h"

using JSONHelper::FormOf;
using JSONHelper::JsonForm;

const JsonForm& TQGroup::jsonForm() const {
    using Self = TQGroup;
    static const JsonForm kForm =
        FormOf<Self>()
            .readWrite<&Self::creatorId, &Self::creatorName>()
            .writeOnly<&Self::allMemberCount, &Self::type, &Self::canSendBiDa, &Self::isMute, &Self::isTopGroup,
                       &Self::joinOnlyAdmin, &Self::joinAuth, &Self::backMask, &Self::isSecurity, &Self::canAtAll,
                       &Self::autoFeedback, &Self::groupStick, &Self::canStickMsg, &Self::disabled,
                       &Self::viewHistoryMsg, &Self::groupNotice, &Self::groupName, &Self::groupRemark,
                       &Self::groupToken, &Self::departmentId, &Self::lastUpdateTime, &Self::myNickName, &Self::myName,
                       &Self::groupAvatar, &Self::avatarUser, &Self::matchedUsers>()
            .writeAs<&Self::groupIdText>("groupId")
            .writeAs<&Self::orgIdText>("orgId");
    return kForm;
}

const JsonForm& TQGroupAPPInfo::jsonForm() const {
    using Self = TQGroupAPPInfo;
    static const JsonForm kForm = FormOf<Self>().writeOnly<&Self::type, &Self::icon, &Self::action, &Self::appName>();
    return kForm;
}

const JsonForm& TQJoinGroupApplyInfo::jsonForm() const {
    using Self = TQJoinGroupApplyInfo;
    static const JsonForm kForm =
        FormOf<Self>()
            .writeOnly<&Self::type, &Self::status, &Self::uid, &Self::name, &Self::srcUid, &Self::srcName,
                       &Self::groupName, &Self::createTime, &Self::optTime, &Self::optUid, &Self::optName, &Self::orgId,
                       &Self::role, &Self::inviteType, &Self::msgReadStatus>()
            .writeAs<&Self::groupIdText>("groupId");
    return kForm;
}
