#pragma once

// Revocations and deletions that the server reports. Each is false when it could not be written.

#include "business/message/server_messages.h"

/// Puts tips in the places of the messages that a record of the kind kRevoke names.
bool applyRevocation(const ChatAddress& chat, const Envelope& record);

/// Marks the rows as deleted. A message that is not stored yet gets such a row, so that it does not appear later.
bool applyDeletion(const KVNS::DelMsgData& deletion);
