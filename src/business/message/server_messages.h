#pragma once

// Messages as the server sends them, pushed or fetched, and their way into the table.

#include "business/message/chat_address.h"
#include "business/records/message.h"
#include "net/services/chat_pushes.h"
#include "net/services/chat_records.h"

#include <optional>
#include <variant>

/// A record of any kind, with what only a fetch tells about it.
struct Envelope : KVNS::PushedMessage {
    bool isFetched = false;
    bool isRead = false;
    int32_t unreadUserCount = 0;
};

/// By id, so the oldest comes first.
using Envelopes = std::map<int64_t, Envelope>;

struct ServerPage {
    Envelopes records;
    /// Nothing older follows.
    bool end = false;
};

Envelopes HandleSingleMessageToMap(const std::vector<KVNS::SingleMsgRecord>& records);
Envelopes HandleGroupMessageToMap(int64_t groupId, const std::vector<KVNS::GroupMsgInfo>& records);

/// Whether the content of a record of this kind is a ChatMsgBody.
bool carriesChatBody(const ChatAddress& chat, int kind);
/// Empty for a record that is no chat message or cannot be read. A group notice's content stays packed.
std::optional<TQMessage> decodeMessage(const ChatAddress& chat, const Envelope& record);
bool isGroupNotice(const TQMessage& message);
/// As decodeMessage, but with a group notice turned into its tip, or left out if it has none.
std::optional<TQMessage> decodeFetched(const ChatAddress& chat, const Envelope& record);

/// The records below that id, or the newest for 0. A failure is logged and gives nothing.
std::optional<ServerPage> fetchPage(const ChatAddress& chat, int64_t before, int count);

/// Fetched records made ready to store, oldest first: the messages decoded, and a revocation kept as it came, to be
/// applied in its turn. Decoding comes before the transaction, since describing a group notice may ask the server.
using DecodedRecords = std::vector<std::variant<TQMessage, Envelope>>;
void decodeFetchedInto(const ChatAddress& chat, const Envelopes& records, DecodedRecords& decoded);

/// Stores fetched records without counting them as unread or telling the pages. With `apart`, they are not known to
/// border on the stored history. False when one could not be written. They join the caller's transaction; inside
/// withRows().
[[nodiscard]] bool storeDecoded(const ChatAddress& chat, const DecodedRecords& records, bool apart = false);
/// Decodes and stores them as above, in one commit.
[[nodiscard]] bool storeFetched(const ChatAddress& chat, const Envelopes& records, bool apart = false);
