#pragma once

#include "net/lorq/remote_method.h"
#include "net/services/chat_records.h"
#include "net/services/group_records.h"

struct GroupChatClient : Lorq::Service<GroupChatClient, "GroupChat"> {
    using Uids = std::vector<std::string>;
    using Page = std::vector<KVNS::GroupMsgInfo>;
    using Optional = Lorq::Defaulted<int32_t, -1>;

    // Messages. A page starts below the given id, or at the newest message for 0.

    static constexpr Method<int(int64_t groupId, int32_t msgType, const Lorq::Bytes& content, bool needFeedback,
                                bool isBida, const Uids& mentioned, int64_t& msgId, int64_t& sendTime,
                                int32_t& unreadCount)>
        sendMsg{"sendMsg", {.always = 4, .required = 2}};
    static constexpr Method<int(const std::vector<KVNS::ReadAckInfo>& acks, std::vector<int64_t>& spare)> ackReadMsg{
        "ackReadMsg", {.required = 0, .resultsOptional = true}};
    static constexpr Method<int(int64_t groupId, int64_t spare)> clearGroupUnreadMsgCount{"clearGroupUnreadMsgCount",
                                                                                          {.always = 1}};
    static constexpr Method<int(int64_t groupId, int64_t fromMsgId, int32_t count, bool spare1, bool spare2,
                                bool spare3, const std::string& spare4, Page& messages, bool& end)>
        getGroupMsg{"getGroupMsg", {.always = 6}};
    static constexpr Method<int(int64_t groupId, int64_t fromMsgId, int32_t count, Optional groupType,
                                const std::string& spare, Page& messages, bool& end)>
        getMsgByDesc{"getMsgByDesc", {.always = 3}};
    static constexpr Method<int(int64_t groupId, int64_t fromMsgId, int32_t spare1, Optional contentType,
                                Optional count, const std::string& spare2, Page& messages, bool& end)>
        getMsgByType{"getMsgByType", {.always = 3}};
    static constexpr Method<int(std::vector<KVNS::GroupUnreadInfo>& states)> getUserOfflineUnreadData{
        "getUserOfflineUnreadData"};
    static constexpr Method<int(int64_t groupId, const std::string& groupToken, int64_t newestKnown,
                                std::vector<KVNS::EmojiRecord>& reactions)>
        getEmojiRecord{"getEmojiRecord", {.required = 0}};

    // Groups and their members.

    static constexpr Method<int(const std::string& name, const KVNS::GroupMembers& members, int32_t type,
                                const Uids& unactivated, int64_t orgId, const std::string& avatar, int64_t& groupId,
                                std::string& groupToken, Uids& notAdded)>
        createGroup{"createGroup", {.always = 2, .required = 2}};
    static constexpr Method<int(int64_t groupId)> destroyGroup{"destroyGroup"};
    static constexpr Method<int(int64_t groupId)> quitGroup{"quitGroup"};
    static constexpr Method<int(int64_t knownVersion, int32_t spare1, int32_t spare2, bool& changed,
                                std::vector<KVNS::GroupBaseInfo>& groups, int64_t& version)>
        getJoinedGroups{"getJoinedGroups", {.always = 1}};
    static constexpr Method<int(int64_t groupId, const std::string& spare1, const std::string& spare2, int32_t spare3,
                                KVNS::GroupBaseInfo& group)>
        getGroupBaseInfo{"getGroupBaseInfo", {.always = 3}};
    static constexpr Method<int(int64_t groupId, int64_t knownMemberVersion, KVNS::GroupRenewInfo& settings,
                                bool& spare, KVNS::GroupMembers& members, KVNS::GroupMembers& furtherMembers)>
        getGroupInfo{"getGroupInfo", {.required = 3}};
    static constexpr Method<int(int64_t orgId, int64_t groupId, std::vector<KVNS::GroupAPPInfo>& apps)>
        getClassGroupApps{"getClassGroupApps", {.always = 1}};
    static constexpr Method<int(int64_t groupId, const KVNS::GroupMembers& members, const Uids& uids, Uids& notAdded)>
        addMembers{"addMembers", {.always = 2, .required = 0, .resultsOptional = true}};
    static constexpr Method<int(int64_t groupId, const Uids& uids)> kickoutMembers{"kickoutMembers"};
    static constexpr Method<int(int64_t groupId, const Uids& appointed, const Uids& dismissed)> addGroupAdmin{
        "addGroupAdmin"};
    static constexpr Method<int(int64_t groupId, const Uids& uids, bool gag)> gagGroupMember{"gagGroupMember"};

    // Joining.

    static constexpr Method<int(int64_t knownVersion, int64_t& version,
                                std::vector<KVNS::JoinGroupApplyInfo>& applications)>
        checkJoinApply{"checkJoinApply"};
    static constexpr Method<int(int64_t groupId, const std::string& applicant, int64_t& spare)> passJoinApply{
        "passJoinApply"};
    static constexpr Method<int(int64_t groupId, const std::string& applicant, int64_t& spare)> rejectJoinApply{
        "rejectJoinApply"};
    static constexpr Method<int(int64_t groupId, const std::string& applicant, int64_t& spare)> delJoinApply{
        "delJoinApply"};
    static constexpr Method<int(int64_t groupId, const std::string& inviter, std::string& spare)> passJoinInvite{
        "passJoinInvite"};

    // Settings of the group.

    static constexpr Method<int(int64_t groupId, const std::string& name)> modifyGroupName{"modifyGroupName"};
    static constexpr Method<int(int64_t groupId, const std::string& notice)> modifyGroupNotice{"modifyGroupNotice"};
    static constexpr Method<int(int64_t groupId, const std::string& newOwner)> modifyGroupCreator{"modifyGroupCreator"};
    static constexpr Method<int(int64_t groupId, const std::string& url)> setGroupAvatar{"setGroupAvatar"};
    static constexpr Method<int(int64_t groupId, int32_t type, int64_t orgId, const Uids& members)> modifyGroupType{
        "modifyGroupType"};
    static constexpr Method<int(int64_t groupId, bool canAtAll)> modifyGroupAt{"modifyGroupAt"};
    static constexpr Method<int(int64_t groupId, bool watermark)> modifyGroupBackMask{"modifyGroupBackMask"};
    static constexpr Method<int(int64_t groupId, bool canSendBida)> modifyGroupBida{"modifyGroupBida"};
    static constexpr Method<int(int64_t groupId, bool autoFeedback)> modifyGroupFeedback{"modifyGroupFeedback"};
    static constexpr Method<int(int64_t groupId, bool needsApproval)> modifyGroupJoinAuth{"modifyGroupJoinAuth"};
    static constexpr Method<int(int64_t groupId, bool onlyAdminsInvite)> modifyGroupJoinOnlyAdmin{
        "modifyGroupJoinOnlyAdmin"};
    static constexpr Method<int(int64_t groupId, bool canPrivateChat)> modifyGroupMemberChat{"modifyGroupMemberChat"};
    static constexpr Method<int(int64_t groupId, bool isOpen)> modifyGroupStick{"modifyGroupStick"};
    static constexpr Method<int(int64_t groupId, int32_t historyType)> modifyViewHistoryMsg{"modifyViewHistoryMsg"};
    static constexpr Method<int(int64_t groupId, const std::string& uid, const std::string& subject, int64_t subjectId)>
        modifyTeacherSubject{"modifyTeacherSubject", {.always = 3}};

    // The user's own settings for a group.

    static constexpr Method<int(int64_t groupId, const std::string& nickName)> modifyNick{"modifyNick"};
    static constexpr Method<int(int64_t groupId, const std::string& remark)> setGroupRemark{"setGroupRemark"};
    static constexpr Method<int(int64_t groupId, bool muted)> setGroupMute{"setGroupMute"};
    static constexpr Method<int(std::vector<int64_t>& groupIds)> getUserGroupMutes{"getUserGroupMutes",
                                                                                   {.required = 0}};
};
