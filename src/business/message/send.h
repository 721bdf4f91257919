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

/// The user's name as those in the chat know it. In a single chat, a positive orgId names the organisation and the
/// department whose name for the user comes first.
std::string ownNameIn(const ChatAddress& chat, int64_t orgId = -1, int64_t departmentId = -1);

/// Marks as failed what was still on its way when the user's last stay ended, or the program did.
void failInterruptedSends();
