#pragma once

#include "store/database/table.h"
#include "store/tables/database_files.h"

namespace KVNDB {

/// A group with its settings and the user's own.
struct TqGroup {
    int64_t groupId = 0;
    std::string groupName;
    std::string groupAvatar;
    std::string creatorId;
    std::string groupToken;
    bool isMute = false;
    bool showWatermark = false;
    bool isTopChat = false;
    bool disabled = false;
    int32_t type = 0;
    int64_t orgId = 0;
    int64_t departmentId = 0;
    std::string groupNotice;
    int64_t lastUpdateGroupNameTime = 0;
    int64_t lastUpdateGroupNoticeTime = 0;
    bool joinOnlyAdmin = false;
    bool joinAuth = false;
    bool canSendBiDa = false;
    bool canAtAll = false;
    std::string groupAvatarUrl;
    /// The user's own name for the group.
    std::string groupRemark;
    bool autoFeedback = false;
    /// Pinned on the server's side.
    bool groupStick = false;
    bool canPrivateChat = false;
    /// Whether new members see earlier messages.
    bool canSeeHistoryMsg = true;
    bool canStickMsg = false;
    int32_t viewHistoryMsg = 0;

    using Self = TqGroup;
    static constexpr auto kFields = std::tuple{&Self::groupId,
                                               &Self::groupName,
                                               &Self::groupAvatar,
                                               &Self::creatorId,
                                               &Self::groupToken,
                                               &Self::isMute,
                                               &Self::showWatermark,
                                               &Self::isTopChat,
                                               &Self::disabled,
                                               &Self::type,
                                               &Self::orgId,
                                               &Self::departmentId,
                                               &Self::groupNotice,
                                               &Self::lastUpdateGroupNameTime,
                                               &Self::lastUpdateGroupNoticeTime,
                                               &Self::joinOnlyAdmin,
                                               &Self::joinAuth,
                                               &Self::canSendBiDa,
                                               &Self::canAtAll,
                                               &Self::groupAvatarUrl,
                                               &Self::groupRemark,
                                               &Self::autoFeedback,
                                               &Self::groupStick,
                                               &Self::canPrivateChat,
                                               &Self::canSeeHistoryMsg,
                                               &Self::canStickMsg,
                                               &Self::viewHistoryMsg};
};

// Some of its columns, to read or write them alone.

struct CreateId {
    std::string creatorId;
    static constexpr auto kFields = std::tuple{&CreateId::creatorId};
};

struct Disabled {
    bool disabled = false;
    static constexpr auto kFields = std::tuple{&Disabled::disabled};
};

struct GroupAvatarUrl {
    std::string groupAvatarUrl;
    static constexpr auto kFields = std::tuple{&GroupAvatarUrl::groupAvatarUrl};
};

struct GroupId {
    int64_t groupId = 0;
    int32_t type = 0;

    static constexpr auto kFields = std::tuple{&GroupId::groupId, &GroupId::type};
};

struct GroupName {
    std::string groupName;
    int32_t type = 0;
    int64_t lastUpdateGroupNameTime = 0;

    using Self = GroupName;
    static constexpr auto kFields = std::tuple{&Self::groupName, &Self::type, &Self::lastUpdateGroupNameTime};
};

struct GroupNotice {
    std::string groupNotice;
    int64_t lastUpdateGroupNoticeTime = 0;

    static constexpr auto kFields = std::tuple{&GroupNotice::groupNotice, &GroupNotice::lastUpdateGroupNoticeTime};
};

struct Type {
    int32_t type = 0;
    static constexpr auto kFields = std::tuple{&Type::type};
};

struct CanAtAll {
    bool canAtAll = false;
    static constexpr auto kFields = std::tuple{&CanAtAll::canAtAll};
};

struct CanSendBiDa {
    bool canSendBiDa = false;
    static constexpr auto kFields = std::tuple{&CanSendBiDa::canSendBiDa};
};

struct GroupRemark {
    std::string groupRemark;
    static constexpr auto kFields = std::tuple{&GroupRemark::groupRemark};
};

struct JoinAuth {
    bool joinAuth = false;
    static constexpr auto kFields = std::tuple{&JoinAuth::joinAuth};
};

struct JoinOnlyAdmin {
    bool joinOnlyAdmin = false;
    static constexpr auto kFields = std::tuple{&JoinOnlyAdmin::joinOnlyAdmin};
};

struct Mute {
    bool isMute = false;
    static constexpr auto kFields = std::tuple{&Mute::isMute};
};

struct Top {
    bool isTopChat = false;
    static constexpr auto kFields = std::tuple{&Top::isTopChat};
};

struct Watermark {
    bool showWatermark = false;
    static constexpr auto kFields = std::tuple{&Watermark::showWatermark};
};

/// The groups that the user knows. In kMessagesFile.
class TqGroupDao : public Table<TqGroupDao, TqGroup> {
public:
    TqGroupDao()
        : Table({.name = "tq_group",
                 .declarations = {{"groupId", kIntegerKey},
                                  {"lastUpdateGroupNameTime", kTimestamp},
                                  {"lastUpdateGroupNoticeTime", kTimestamp},
                                  {"canSeeHistoryMsg", kDefaultOne}}}) {}

    using Table::Insert;
    using Table::SelectWhere;

    Row<TqGroup> SelectByGroupId(int64_t groupId) const { return selectFirst(byGroup(groupId)); }
    Rows<GroupId> SelectGroupIdWhere(const Where& where) const { return selectAll<GroupId>(where); }
    Row<CreateId> SelectCreateId(int64_t groupId) const { return selectFirst<CreateId>(byGroup(groupId)); }
    Row<Disabled> SelectDisabled(int64_t groupId) const { return selectFirst<Disabled>(byGroup(groupId)); }
    Row<GroupAvatarUrl> SelectGroupAvatarUrl(int64_t groupId) const {
        return selectFirst<GroupAvatarUrl>(byGroup(groupId));
    }
    Row<GroupName> SelectGroupName(int64_t groupId) const { return selectFirst<GroupName>(byGroup(groupId)); }
    Row<GroupNotice> SelectGroupNotice(int64_t groupId) const { return selectFirst<GroupNotice>(byGroup(groupId)); }
    Row<Type> SelectType(int64_t groupId) const { return selectFirst<Type>(byGroup(groupId)); }

    bool Update(int64_t groupId, RowRef<TqGroup> row) { return update(row, byGroup(groupId)); }
    bool UpdateGroupName(int64_t groupId, RowRef<GroupName> row) { return update(row, byGroup(groupId)); }
    bool UpdateGroupNotice(int64_t groupId, RowRef<GroupNotice> row) { return update(row, byGroup(groupId)); }
    bool UpdateCanAtAll(int64_t groupId, RowRef<CanAtAll> row) { return update(row, byGroup(groupId)); }
    bool UpdateCanSendBiDa(int64_t groupId, RowRef<CanSendBiDa> row) { return update(row, byGroup(groupId)); }
    bool UpdateCreateId(int64_t groupId, RowRef<CreateId> row) { return update(row, byGroup(groupId)); }
    bool UpdateDisabled(int64_t groupId, RowRef<Disabled> row) { return update(row, byGroup(groupId)); }
    bool UpdateGroupAvatarUrl(int64_t groupId, RowRef<GroupAvatarUrl> row) { return update(row, byGroup(groupId)); }
    bool UpdateGroupRemark(int64_t groupId, RowRef<GroupRemark> row) { return update(row, byGroup(groupId)); }
    bool UpdateJoinAuth(int64_t groupId, RowRef<JoinAuth> row) { return update(row, byGroup(groupId)); }
    bool UpdateJoinOnlyAdmin(int64_t groupId, RowRef<JoinOnlyAdmin> row) { return update(row, byGroup(groupId)); }
    bool UpdateMute(int64_t groupId, RowRef<Mute> row) { return update(row, byGroup(groupId)); }
    bool UpdateTop(int64_t groupId, RowRef<Top> row) { return update(row, byGroup(groupId)); }
    bool UpdateWatermark(int64_t groupId, RowRef<Watermark> row) { return update(row, byGroup(groupId)); }

    bool DeleteByGroupId(int64_t groupId) { return DeleteWhere(byGroup(groupId)); }

private:
    static Where byGroup(int64_t groupId) { return {"groupId=?", groupId}; }
};

} // namespace KVNDB
