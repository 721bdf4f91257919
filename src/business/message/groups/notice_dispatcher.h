#pragma once

#include <cstdint>

struct TQMessage;

namespace groups {

/// Applies a pushed notice: the message's `msgType` is its type and its `content` the packed record. One of an unknown
/// type, or that cannot be read, changes nothing. When the message is stored already, only the group's rows and the
/// chat's columns change: it counts as no unread message and the pages are not told.
void DispatchGroupNotice(const TQMessage& message, bool isStored);

/// The server tells whoever dissolves a department's group as well. This has that one notice ignored; 0 takes it back.
void expectOwnDissolution(int64_t groupId);

} // namespace groups
