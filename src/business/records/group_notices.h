#pragma once

#include "business/records/member_info.h"
#include "business/records/message.h"
#include "net/services/group_notices.h"

/// A group's notice in the form that the pages get. The record that derives from it adds what they need beyond the
/// service's: ids as decimal text, and lists and parts with a JSON form, which hide the service's of the same name.
template <class Notice>
struct JsonNotice : Notice, JSONHelper::Json_SerializeBase {
    explicit JsonNotice(const Notice& notice) : Notice(notice) {}
};

struct JsonCreateGroupMsg : JsonNotice<KVNS::CreateGroupMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;

    std::vector<MemberInfo> memberList = toMemberInfos(CreateGroupMsg::memberList);
};

struct JsonModifyGroupNameMsg : JsonNotice<KVNS::ModifyGroupNameMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;
};

struct JsonModifyGroupAvatarMsg : JsonNotice<KVNS::ModifyGroupAvatarMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;
};

struct JsonAddGroupMemberMsg : JsonNotice<KVNS::AddGroupMemberMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;

    std::string orgIdText = std::to_string(orgId);
    std::string departmentIdText = std::to_string(departmentId);
    std::vector<MemberInfo> memberList = toMemberInfos(AddGroupMemberMsg::memberList);
    std::vector<MemberInfo> notactiveList = toMemberInfos(AddGroupMemberMsg::notactiveList);
};

struct JsonKickoutMemberMsg : JsonNotice<KVNS::KickoutMemberMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;
};

struct JsonQuitGroupMsg : JsonNotice<KVNS::QuitGroupMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;
};

struct JsonDestroyGroupMsg : JsonNotice<KVNS::DestroyGroupMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;
};

struct JsonUnactivatedMemberMsg : JsonNotice<KVNS::UnactivatedMemberMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;

    std::vector<MemberInfo> users = toMemberInfos(UnactivatedMemberMsg::users);
};

struct JsonModifyGroupInfoStrMsg : JsonNotice<KVNS::ModifyGroupInfoStrMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;
};

struct JsonGroupMemberMsg : JsonNotice<KVNS::GroupMemberMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;

    std::vector<MemberInfo> memberList = toMemberInfos(GroupMemberMsg::memberList);
};

struct JsonOptGroupMsg : JsonNotice<KVNS::OptGroupMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;
};

struct JsonModifyGroupInfoBoolMsg : JsonNotice<KVNS::ModifyGroupInfoBoolMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;
};

struct JsonJoinGroupMsg : JsonNotice<KVNS::JoinGroupMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;
};

struct JsonGroupRenewInfo : JsonNotice<KVNS::GroupRenewInfo> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;

    std::string orgIdText = std::to_string(orgId);
    std::string cloudDiskIdText = std::to_string(cloudDiskId);
    std::string memberVersionText = std::to_string(memberVersion);
};

struct JsonModifyGroupInfoMsg : JsonNotice<KVNS::ModifyGroupInfoMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;

    JsonGroupRenewInfo info{ModifyGroupInfoMsg::info};
};

struct JsonOptBatchGroupMsg : JsonNotice<KVNS::OptBatchGroupMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;

    std::vector<MemberInfo> memberList = toMemberInfos(OptBatchGroupMsg::memberList);
};

struct JsonModifyMemberNickMsg : JsonNotice<KVNS::ModifyMemberNickMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;
};

struct JsonModifyGroupTypeMsg : JsonNotice<KVNS::ModifyGroupTypeMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;

    std::string orgIdText = std::to_string(orgId);
};

struct JsonAddGroupBulletinManagerMsg : JsonNotice<KVNS::AddGroupBulletinManagerMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;
};

/// Its own two fields start empty: the handler fills them from the pinned message, GroupStickMsgRecord::message.
struct JsonGroupStickMsg : JsonNotice<KVNS::GroupStickMsgRecord> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;

    std::string msgIdText;
    TQUIMessage message;
};

struct JsonGroupStickCancelMsg : JsonNotice<KVNS::GroupStickCancelMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;

    std::string msgIdText = std::to_string(msgId);
};

struct JsonGroupAdminOptMsg : JsonNotice<KVNS::GroupAdminOptMsg> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;

    std::vector<MemberInfo> users = toMemberInfos(GroupAdminOptMsg::users);
};

struct JsonModifyMembersName : JsonNotice<KVNS::ModifyMembersName> {
    using JsonNotice::JsonNotice;
    const JSONHelper::JsonForm& jsonForm() const override;

    std::vector<JsonModifyMemberNickMsg> memberNames{ModifyMembersName::memberNames.begin(),
                                                     ModifyMembersName::memberNames.end()};
};

struct JsonGroupTeacherSubject : JsonNotice<KVNS::GroupTeacherSubject> {
    JsonGroupTeacherSubject(const KVNS::GroupTeacherSubject& entry, int64_t group)
        : JsonNotice(entry), groupId(group) {}
    const JSONHelper::JsonForm& jsonForm() const override;

    int64_t groupId = 0;
};

struct JsonBatchModSubjectMsg : JsonNotice<KVNS::BatchModSubjectMsg> {
    JsonBatchModSubjectMsg(const KVNS::BatchModSubjectMsg& notice, int64_t groupId);
    const JSONHelper::JsonForm& jsonForm() const override;

    std::vector<JsonGroupTeacherSubject> changeSubjects;
};
