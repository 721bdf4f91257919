#pragma once

#include <cstdint>

struct TQMessage;

namespace groups {

/// Applies a pushed notice: the message's `msgType` is its type and its `content` the packed record. One of an unknown
/// type, or that cannot be read, changes nothing.
void DispatchGroupNotice(const TQMessage& message);

/// The server tells whoever dissolves a department's group as well. This has that one notice ignored; 0 takes it back.
void expectOwnDissolution(int64_t groupId);

} // namespace groups
