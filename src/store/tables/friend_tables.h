#pragma once

#include "store/database/table.h"
#include "store/tables/database_files.h"

namespace KVNDB {

/// A friend of the user.
struct TqFriend {
    int64_t id = 0;
    std::string uid;
    std::string mobile;
    std::string name;
    std::string pinYin;
    std::string jianPin;
    int64_t updateTime = 0;
    std::string source;
    std::string orgLabel;
    std::string noteName;
    std::string searchContent;

    using Self = TqFriend;
    static constexpr auto kFields = std::tuple{&Self::id,       &Self::uid,      &Self::mobile,       &Self::name,
                                               &Self::pinYin,   &Self::jianPin,  &Self::updateTime,   &Self::source,
                                               &Self::orgLabel, &Self::noteName, &Self::searchContent};
};

// Some of its columns, to read or write them alone.

struct NoteNameInfos {
    std::string noteName;
    static constexpr auto kFields = std::tuple{&NoteNameInfos::noteName};
};

struct OrgLabelInfos {
    std::string orgLabel;
    static constexpr auto kFields = std::tuple{&OrgLabelInfos::orgLabel};
};

/// Friends; the client adds none. In kContactsFile.
class TqFriendDao : public Table<TqFriendDao, TqFriend> {
public:
    TqFriendDao() : Table({.name = "tq_friend", .declarations = {{"id", kAutoKey}}}) {}

    using Table::SelectWhere;

    bool UpdateNoteNameByUid(const std::string& uid, RowRef<NoteNameInfos> row) { return update(row, {"uid=?", uid}); }
    bool UpdateOrgLabelByUid(const std::string& uid, RowRef<OrgLabelInfos> row) { return update(row, {"uid=?", uid}); }
    bool DeleteByUid(const std::string& uid) { return DeleteWhere({"uid=?", uid}); }
};

/// A request to become friends.
struct TqFriendrequest {
    int64_t id = 0;
    std::string uid;
    int64_t gmtTime = 0;
    int32_t requestState = 0;
    std::string mobile;
    std::string name;
    std::string source;
    std::string content;
    std::string orgName;
    /// 2 once it has been read.
    int32_t reqReadType = 0;
    std::string refuseContent;
    bool sponsor = false;

    using Self = TqFriendrequest;
    static constexpr auto kFields = std::tuple{
        &Self::id,     &Self::uid,     &Self::gmtTime, &Self::requestState, &Self::mobile,        &Self::name,
        &Self::source, &Self::content, &Self::orgName, &Self::reqReadType,  &Self::refuseContent, &Self::sponsor};
};

// Some of its columns, to read or write them alone.

struct RequestReadType {
    int32_t reqReadType = 0;
    static constexpr auto kFields = std::tuple{&RequestReadType::reqReadType};
};

/// Friend requests; the client adds none. In kContactsFile.
class TqFriendrequestDao : public Table<TqFriendrequestDao, TqFriendrequest> {
public:
    TqFriendrequestDao() : Table({.name = "tq_friendrequest", .declarations = {{"id", kAutoKey}}}) {}

    bool UpdateRequestReadType(const std::string& uid, RowRef<RequestReadType> row) {
        return update(row, {"uid=?", uid});
    }
};

} // namespace KVNDB
