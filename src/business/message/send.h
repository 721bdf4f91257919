#pragma once

#include "business/message/chat_address.h"

/// What became of a record that was sent. The id and the time hold only for code 0.
struct SendResult {
    int code = -1;
    int64_t msgId = 0;
    int64_t sendTime = 0;
};

/// Sends the packed content of a KVNS::MsgKind into the chat, and waits for the server.
[[nodiscard]] SendResult sendRecord(const ChatAddress& chat, int kind, const std::string& content,
                                    bool needFeedback = false, bool isBida = false);

/// The user's name as those in the chat know it.
std::string ownNameIn(const ChatAddress& chat);

/// Marks as failed what was still on its way when the user's last stay ended, or the program did.
void failInterruptedSends();
