#pragma once

#include "business/message/server_messages.h"

/// Stores a pushed record of the kind kEmoji, and tells the pages.
void receiveReaction(const ChatAddress& chat, const Envelope& record);
