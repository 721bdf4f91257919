#pragma once

#include "net/services/group_notices.h"

#include <optional>

struct TQMessage;

namespace groups {

/// A group's notice, put into words.
struct NoticeText {
    /// Empty for a notice that has none.
    std::string tip;
    /// Its record as JSON text.
    std::string detail;
};

/// The message's `msgType` is the notice's type and its `content` the packed record. Nothing for a type that carries
/// no record, or a record that cannot be read. May ask the server for a name.
std::optional<NoticeText> MakeGroupNotifyTip(const TQMessage& message);

/// The active ones, then the others.
KVNS::GroupMembers addedMembersOf(const KVNS::AddGroupMemberMsg& notice);

} // namespace groups
