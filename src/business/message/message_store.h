#pragma once

// The rules of the message table, which keep a message from being lost or doubled.

#include "business/message/message_tables.h"
#include "business/records/message.h"

#include <set>

using MessageRow = KVNDB::Row<KVNDB::TqImMessage>;

/// Accepted: a row that the server had not confirmed, such as a send whose answer never came, now has its copy.
enum class Stored { New, Known, Accepted, Failed };

/// Inserts the message, or rewrites the row that has its id or its sender and sequence number. A rewritten row keeps
/// its read marks and local paths, and a revoked or deleted one stays as it is. `apart` becomes `fromTypeFetch`.
[[nodiscard]] Stored storeMessage(const TQMessage& message, bool apart = false);

/// Null for a message of another chat.
MessageRow findMessage(const std::string& chatId, int64_t msgId);
/// Which of these single-chat messages the table holds, by chat and id: findMessage() for many at once.
std::set<std::pair<std::string, int64_t>> storedSingleMessages(const std::vector<int64_t>& msgIds);
MessageRow firstMessage(const KVNDB::Where& where);
std::vector<TQUIMessage> selectShown(const KVNDB::Where& where);

/// The chat's messages that the user has not deleted; further conditions may follow.
KVNDB::Where visibleIn(const std::string& chatId);
/// Those of them that count as unread until the chat is read.
KVNDB::Where countableIn(const std::string& chatId);
/// The oldest of the newest `unreadCount` countable messages; 0 when there is none.
int64_t oldestUnreadId(const std::string& chatId, int unreadCount);

/// From this id on, the table has all of the chat's messages. 0 when it has none.
int64_t oldestUnbrokenId(const std::string& chatId);
/// Says that everything from this id on is stored now, so that what was fetched apart joins the history.
void markUnbrokenFrom(const std::string& chatId, int64_t msgId);

/// Makes the row, in memory, show the chat's newest stored message. Inside withRows().
void showNewestMessage(KVNDB::TqChatInfo& chat);
