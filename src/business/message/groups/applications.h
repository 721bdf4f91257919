#pragma once

// Applications to join the groups that the user manages, and the built-in chat that stands for them.

#include "business/message/message_types.h"
#include "business/records/group.h"

#include <functional>

namespace groups {

/// Makes the stored applications those that the server lists, all of them unread.
void FetchGroupApplyMessageNotify();
/// As FetchGroupApplyMessageNotify, but returns what writes the server's answer rather than writing it.
std::function<void()> askApplications();
/// Fetches, then gives those before that time or, going forward, after it; newest first either way. A time that is not
/// positive is no limit.
ListPage<TQJoinGroupApplyInfo> GetApplyJoinGroupMessageList(int64_t createTime, int count, bool forward);
/// False when there is no such application.
bool MarkGroupApplyReadStatus(const std::string& uid, int64_t groupId, bool readStatus);

/// What came of deciding an application. Nothing is stored unless the server's code is 0.
struct Decision {
    int code = 0;
    bool stored = false;
};

[[nodiscard]] Decision passJoinApply(int64_t groupId, const std::string& uid, const std::string& name);
[[nodiscard]] Decision rejectJoinApply(int64_t groupId, const std::string& uid);
[[nodiscard]] Decision delJoinApply(int64_t groupId, const std::string& uid);

} // namespace groups
