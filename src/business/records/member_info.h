#pragma once

#include "business/records/json_record.h"

namespace KVNS {
struct GroupMemberInfo;
}

/// A member of a group as a page shows it.
struct MemberInfo : JSONHelper::Json_SerializeBase {
    MemberInfo() = default;
    explicit MemberInfo(const KVNS::GroupMemberInfo& member);
    const JSONHelper::JsonForm& jsonForm() const override;

    std::string userId;
    std::string userName;
    std::string avatarUrlString;
    std::string customDetail;
    std::string nickName;
    bool isActivate = false;
    bool isGag = false;
    bool selected = false;
    bool isMyself = false;
    bool disable = false;
    bool isAdmin = false;
    int32_t role = 0;
    std::string subject;
    bool isLeader = false;
};

std::vector<MemberInfo> toMemberInfos(const std::vector<KVNS::GroupMemberInfo>& members);
