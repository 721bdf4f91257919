#pragma once

#include "store/database/table.h"
#include "store/tables/database_files.h"

namespace KVNDB {

/// A member of one group.
struct TqGroupMember {
    int64_t id = 0;
    int64_t groupId = 0;
    std::string userId;
    std::string userName;
    std::string pinyin;
    std::string nickName;
    /// A refresh clears it, sets it for those the server still lists, and deletes the rest.
    int32_t updateFlag = 0;
    bool isActivate = true;
    bool isGag = false;
    bool isAdmin = false;
    int32_t role = 0;
    /// A teacher's, in a class group.
    std::string subject;
    bool isLeader = false;

    using Self = TqGroupMember;
    static constexpr auto kFields =
        std::tuple{&Self::id,       &Self::groupId,    &Self::userId,     &Self::userName, &Self::pinyin,
                   &Self::nickName, &Self::updateFlag, &Self::isActivate, &Self::isGag,    &Self::isAdmin,
                   &Self::role,     &Self::subject,    &Self::isLeader};
};

// Some of its columns, to read or write them alone.

struct GroupMember {
    std::string userId;
    std::string userName;
    bool isActivate = false;
    std::string nickName;
    bool isGag = false;
    bool isAdmin = false;
    int32_t role = 0;
    std::string subject;
    bool isLeader = false;

    using Self = GroupMember;
    static constexpr auto kFields =
        std::tuple{&Self::userId,  &Self::userName, &Self::isActivate, &Self::nickName, &Self::isGag,
                   &Self::isAdmin, &Self::role,     &Self::subject,    &Self::isLeader};
};

/// One of the few members that stand for a group.
struct AvatarMember {
    int64_t groupId = 0;
    std::string userId;
    std::string userName;

    using Self = AvatarMember;
    static constexpr auto kFields = std::tuple{&Self::groupId, &Self::userId, &Self::userName};
};

struct GroupMemberUniqId {
    int64_t id = 0;
    static constexpr auto kFields = std::tuple{&GroupMemberUniqId::id};
};

struct IdMember {
    int64_t id = 0;
    std::string userName;

    static constexpr auto kFields = std::tuple{&IdMember::id, &IdMember::userName};
};

struct GroupMemberName {
    std::string userName;
    static constexpr auto kFields = std::tuple{&GroupMemberName::userName};
};

struct GroupMemberUpdateFlag {
    int32_t updateFlag = 0;
    static constexpr auto kFields = std::tuple{&GroupMemberUpdateFlag::updateFlag};
};

struct IsGag {
    bool isGag = false;
    static constexpr auto kFields = std::tuple{&IsGag::isGag};
};

/// The members of every known group. In kMessagesFile.
class TqGroupMemberDao : public Table<TqGroupMemberDao, TqGroupMember> {
public:
    TqGroupMemberDao()
        : Table({.name = "tq_group_member",
                 .declarations = {{"id", kAutoKey}, {"isActivate", kDefaultOne}, {"role", kDefaultZero}},
                 .unique = {"groupId,userId"},
                 .indexes = {{"GroupIdIdx", "groupId"}, {"MemberIdx", "userId"}}}) {}

    using Table::CountWhere;
    using Table::DeleteWhere;
    using Table::Insert;
    using Table::InsertList;
    using Table::SelectWhere;
    using Table::UpdateList;

    Row<TqGroupMember> SelectById(int64_t id) const { return selectFirst({"id=?", id}); }
    Row<TqGroupMember> SelectByGroupIdAndUserId(int64_t groupId, const std::string& userId) const {
        return selectFirst(byMember(groupId, userId));
    }
    Rows<TqGroupMember> SelectByGroupId(int64_t groupId) const { return SelectWhere(byGroup(groupId)); }
    Row<GroupMember> SelectGroupMember(int64_t groupId, const std::string& userId) const {
        return selectFirst<GroupMember>(byMember(groupId, userId));
    }
    Rows<GroupMember> SelectGroupMemberWhere(const Where& where) const { return selectAll<GroupMember>(where); }
    /// The first `count` members of the group other than `creatorId`, in the order they were stored.
    Rows<AvatarMember> SelectMembersBeside(int64_t groupId, const std::string& creatorId, int count) const {
        return selectAll<AvatarMember>({"groupId=? and userId != ? order by id limit ?", groupId, creatorId, count});
    }
    /// The same for many groups in one statement, each beside the creator that its tq_group row names, by group and
    /// then as above. A group without that row has none.
    Rows<AvatarMember> SelectMembersBesideCreators(const std::vector<int64_t>& groupIds, int count) const {
        return selectAll<AvatarMember>(
            {"id in (select m.id from tq_group as g, tq_group_member as m where g.groupId in (?) and m.id in"
             " (select id from tq_group_member where groupId=g.groupId and userId != ifnull(g.creatorId, '')"
             " order by id limit ?)) order by groupId, id",
             InList(groupIds), count});
    }
    Row<GroupMemberUniqId> SelectGroupMemberUniqId(int64_t groupId, const std::string& userId) const {
        return selectFirst<GroupMemberUniqId>(byMember(groupId, userId));
    }
    Row<IdMember> SelectIdMember(int64_t groupId, const std::string& userId) const {
        return selectFirst<IdMember>(byMember(groupId, userId));
    }

    bool Update(int64_t id, RowRef<TqGroupMember> row) { return update(row, {"id=?", id}); }
    bool UpdateGroupMember(int64_t groupId, const std::string& userId, RowRef<GroupMember> row) {
        return update(row, byMember(groupId, userId));
    }
    bool UpdateGroupMemberName(int64_t groupId, const std::string& userId, RowRef<GroupMemberName> row) {
        return update(row, byMember(groupId, userId));
    }
    bool UpdateIsGag(int64_t groupId, const std::string& userId, RowRef<IsGag> row) {
        return update(row, byMember(groupId, userId));
    }
    bool UpdateGroupMemberUpdateFlag(int64_t groupId, RowRef<GroupMemberUpdateFlag> row) {
        return update(row, byGroup(groupId));
    }

    bool DeleteByGroupId(int64_t groupId) { return DeleteWhere(byGroup(groupId)); }
    bool DeleteByGroupIdAndUserId(int64_t groupId, const std::string& userId) {
        return DeleteWhere(byMember(groupId, userId));
    }

private:
    static Where byGroup(int64_t groupId) { return {"groupId=?", groupId}; }
    static Where byMember(int64_t groupId, const std::string& userId) {
        return {"groupId=? and userId=?", groupId, userId};
    }
};

} // namespace KVNDB
