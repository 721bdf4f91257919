#pragma once

// The web events that messaging raises. Ids in their data are decimal texts.

#include "base/json.h"
#include "base/web_events.h"

#include <nlohmann/json.hpp>

namespace MessageEvent {

/// A message in its page form.
inline constexpr char kNewMessage[] = "chat.message.receivenewmsg";
/// "success": the work after a login has ended, and the lists are worth reading again.
inline constexpr char kSyncFinished[] = "chat.message.syncfinish";
/// "reqId", "bEnd" and "msgList".
inline constexpr char kRoamFinished[] = "chat.messagelist.roamfinish";
/// "chatId", "msgId", "status" and "count".
inline constexpr char kReadAck[] = "chat.message.readack";
/// "chatId", "isAll" and, in "msgList", the tips that now stand in the messages' places.
inline constexpr char kRevoked[] = "chat.message.revoke";
/// A reaction in its page form, with "chatId" and "uid".
inline constexpr char kReaction[] = "chat.message.replyemoji";

// What the user did on another device.

/// "chatId", "msgIds" and "isClear".
inline constexpr char kDeleted[] = "chat.message.deleted";
/// "chatId".
inline constexpr char kUnreadCleared[] = "chat.chat.unreadcleared";
/// "chatId", "type" and "value": an option of that chat.
inline constexpr char kOptionChanged[] = "chat.chat.optchanted";

// What the client says of its own accord.

/// An empty object: many chats have changed at once, as after a login, and the list is worth reading again.
inline constexpr char kListChanged[] = "chat.chatlist.changed";

inline void raise(const char* event, const nlohmann::json& data) {
    ZRJSProcessManager::instance()->raise(event, jsonDump(data));
}

} // namespace MessageEvent
