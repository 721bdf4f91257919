#pragma once

#include "store/database/table.h"
#include "store/tables/database_files.h"

namespace KVNDB {

/// An application to join a group, or an invitation into one.
struct TqApplyMessage {
    int64_t groupId = 0;
    int32_t type = 0;
    /// 1 once the user has accepted it, 2 deleted, 3 rejected.
    int32_t status = 0;
    /// Who is to join.
    std::string uid;
    std::string name;
    /// Who invited.
    std::string srcUid;
    std::string srcName;
    std::string groupName;
    int64_t createTime = 0;
    int64_t optTime = 0;
    bool isMyGroup = false;
    /// Who decided.
    std::string optUid;
    std::string optName;
    int64_t orgId = 0;
    int32_t role = 0;
    int32_t inviteType = 0;
    /// Whether the user has seen it.
    bool msgReadStatus = false;

    using Self = TqApplyMessage;
    static constexpr auto kFields = std::tuple{
        &Self::groupId, &Self::type,      &Self::status,     &Self::uid,        &Self::name,         &Self::srcUid,
        &Self::srcName, &Self::groupName, &Self::createTime, &Self::optTime,    &Self::isMyGroup,    &Self::optUid,
        &Self::optName, &Self::orgId,     &Self::role,       &Self::inviteType, &Self::msgReadStatus};

    /// The platform keeps these two in 16 bits.
    void afterRead() {
        type = static_cast<int16_t>(type);
        status = static_cast<int16_t>(status);
    }
};

// Some of its columns, to read or write them alone.

struct ReadStatus {
    bool msgReadStatus = false;
    static constexpr auto kFields = std::tuple{&ReadStatus::msgReadStatus};
};

struct ApplyStatus {
    int32_t status = 0;
    static constexpr auto kFields = std::tuple{&ApplyStatus::status};
};

/// One application for each group and applicant. In kMessagesFile.
class TqApplyMessageDao : public Table<TqApplyMessageDao, TqApplyMessage> {
public:
    TqApplyMessageDao()
        : Table({.name = "tq_apply_message",
                 .declarations = {{"createTime", kTimestamp},
                                  {"optTime", kTimestamp},
                                  {"orgId", kDefaultZero},
                                  {"role", kDefaultZero},
                                  {"inviteType", kDefaultZero}},
                 .unique = {"groupId,uid"}}) {}

    using Table::SelectWhere;

    bool Insert(const Rows<TqApplyMessage>& rows) { return InsertList(rows); }

    Row<TqApplyMessage> SelectByGroupAndUid(int64_t groupId, const std::string& uid) const {
        return selectFirst(byApplicant(groupId, uid));
    }
    Row<ReadStatus> SelectReadStatus(int64_t groupId, const std::string& uid) const {
        return selectFirst<ReadStatus>(byApplicant(groupId, uid));
    }

    bool Update(int64_t groupId, const std::string& uid, RowRef<TqApplyMessage> row) {
        return update(row, byApplicant(groupId, uid));
    }
    bool UpdateStatus(int64_t groupId, const std::string& uid, RowRef<ApplyStatus> row) {
        return update(row, byApplicant(groupId, uid));
    }
    bool UpdateReadStatus(int64_t groupId, const std::string& uid, RowRef<ReadStatus> row) {
        return update(row, byApplicant(groupId, uid));
    }

    bool DeleteByGroupAndUid(int64_t groupId, const std::string& uid) { return DeleteWhere(byApplicant(groupId, uid)); }

private:
    static Where byApplicant(int64_t groupId, const std::string& uid) { return {"groupId=? and uid=?", groupId, uid}; }
};

} // namespace KVNDB
