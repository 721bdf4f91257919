#include "business/message/server_messages.h"

#include "base/log.h"
#include "business/message/group_keeper.h"
#include "business/message/message_biz.h"
#include "business/message/message_store.h"
#include "business/message/removal.h"
#include "net/services/group_chat.h"
#include "net/services/group_notices.h"
#include "net/services/single_chat.h"
#include "store/database/transaction.h"

using namespace KVNS;

namespace {

constexpr int kGroupBodyKinds[] = {MsgKind::kChat, MsgKind::kNotice, 7, 26};
constexpr int kSingleBodyKinds[] = {MsgKind::kChat, MsgKind::kNotice, 16, 17, 18, 20, 25, 33, 36};
/// Numbered among the notices, but shown as they come.
constexpr int kOrdinaryHighTypes[] = {ContentType::kPlainNotice, ContentType::kFriendAccepted, ContentType::kFileNotice,
                                      ContentType::kBulletin};

template <class Record>
Envelope envelopeOf(int64_t groupId, const Record& record) {
    Envelope envelope;
    Fields::copyFields(static_cast<PushedMessage&>(envelope), record);
    envelope.groupId = groupId;
    envelope.isFetched = true;
    return envelope;
}

/// A sender names those it mentions in the extra data: {"atAll": true} or {"atUserIds": [...]}.
bool mentions(const std::string& extendData, const std::string& uid) {
    if (extendData.find("\"at") == std::string::npos)
        return false;
    const nlohmann::json extra = jsonParse(extendData);
    return jsonToBool(jsonMember(extra, "atAll")) ||
           std::ranges::any_of(jsonMember(extra, "atUserIds"), [&](const auto& id) { return jsonToString(id) == uid; });
}

bool unpackFileNotice(TQMessage& message) {
    const auto notice = Lorq::unpack<FileNoticeBody>(message.content);
    if (!notice)
        return false;
    message.content = notice->content;
    message.extendData = jsonDump({{"fromUid", notice->fromUid},
                                   {"userName", notice->userName},
                                   {"fileName", notice->fileName},
                                   {"type", notice->type}});
    return true;
}

void takeEnvelope(TQMessage& message, const ChatAddress& chat, const Envelope& record) {
    message.msgId = record.msgId;
    message.msgMainType = record.msgType;
    message.chatId = chat.chatId;
    message.isGroupMsg = chat.isGroup;
    message.groupId = chat.groupId;
    message.fromUid = record.fromId;
    message.sendTimestamp = record.sendTime;
    message.needFeedback = record.needFeedback;
    message.isToBeArriveMsg = record.isBida;
    message.isFetched = record.isFetched;
    message.hasRead = record.isRead;
    message.readState = record.isRead ? ReadReceiptBody::Read : 0;
    message.unreadUserCount = record.unreadUserCount;
}

} // namespace

Envelopes HandleSingleMessageToMap(const std::vector<SingleMsgRecord>& records) {
    Envelopes envelopes;
    for (const SingleMsgRecord& record : records)
        (envelopes[record.msgId] = envelopeOf(0, record)).isRead = record.readState == ReadReceiptBody::Read;
    return envelopes;
}

Envelopes HandleGroupMessageToMap(int64_t groupId, const std::vector<GroupMsgInfo>& records) {
    Envelopes envelopes;
    for (const GroupMsgInfo& record : records)
        (envelopes[record.msgId] = envelopeOf(groupId, record)).unreadUserCount = record.unreadCount;
    return envelopes;
}

bool carriesChatBody(const ChatAddress& chat, int kind) {
    return (chat.isGroup ? std::ranges::count(kGroupBodyKinds, kind) : std::ranges::count(kSingleBodyKinds, kind)) > 0;
}

std::optional<TQMessage> decodeMessage(const ChatAddress& chat, const Envelope& record) {
    auto body = carriesChatBody(chat, record.msgType) ? Lorq::unpack<ChatMsgBody>(record.content) : std::nullopt;
    if (!body || (!chat.isGroup && record.msgType == MsgKind::kNotice && body->type != kPinRemoved))
        return std::nullopt;

    TQMessage message;
    takeEnvelope(message, chat, record);
    message.sequence = body->seqId > 0 ? body->seqId : record.msgId;
    message.msgType = body->type == ContentType::kLocalImage ? ContentType::kImage : body->type;
    message.content = std::move(body->content);
    message.extendData = std::move(body->extdata);
    message.fromUserName = std::move(body->userName);

    const std::string me = CIMMessageBiz::GetCurrentUid();
    if (!chat.isGroup)
        message.toUid = record.fromId == me ? chat.peerId : me;
    message.atMe = chat.isGroup && record.fromId != me && mentions(message.extendData, me);
    if (message.msgType == ContentType::kFileNotice && !unpackFileNotice(message))
        return std::nullopt;
    // Only the server sends notices. A member can give an ordinary message any content type, and as a notice it
    // could end a secret chat.
    if (record.msgType == MsgKind::kChat && isGroupNotice(message)) {
        LOG_WARN("an ordinary message poses as a notice: chat {}, from {}, type {}", chat.chatId, record.fromId,
                 message.msgType);
        return std::nullopt;
    }
    return message;
}

bool isGroupNotice(const TQMessage& message) {
    // This one comes in single chats too, with the same packed record.
    if (message.msgType == kPinRemoved)
        return true;
    return message.isGroupMsg && message.msgType > LocalType::kLastOrdinary &&
           std::ranges::count(kOrdinaryHighTypes, message.msgType) == 0;
}

std::optional<TQMessage> decodeFetched(const ChatAddress& chat, const Envelope& record) {
    std::optional<TQMessage> message = decodeMessage(chat, record);
    if (!message || !isGroupNotice(*message))
        return message;
    if (!chat.isGroup)
        return std::nullopt;
    const auto group = groupTable().SelectType(chat.groupId);
    if ((group && isSecretGroupType(group->type)) || !GroupKeeper::current().describeGroupNotice(*message))
        return std::nullopt;
    // The same form as that of a notice which was pushed.
    message->fromUid.clear();
    message->sequence = message->msgId;
    message->msgMainType = MsgKind::kNotice;
    message->readState = ReadReceiptBody::Read;
    message->hasRead = true;
    return message;
}

std::optional<ServerPage> fetchPage(const ChatAddress& chat, int64_t before, int count) {
    bool end = false;
    if (chat.isGroup) {
        GroupChatClient::Page records;
        const int code =
            GroupChatClient::get()->getGroupMsg(chat.groupId, before, count, false, true, false, {}, records, end);
        if (code == 0)
            return ServerPage{HandleGroupMessageToMap(chat.groupId, records), end};
        LOG_ERROR("GroupChatClient::get()->getGroupMsg failed, groupid:{} error: {}", chat.groupId, code);
        return std::nullopt;
    }
    OfflineMsgClient::Page records;
    const int code = OfflineMsgClient::get()->getSingleMsg(chat.peerId, before, count, false, records, end);
    if (code == 0)
        return ServerPage{HandleSingleMessageToMap(records), end};
    LOG_ERROR("OfflineMsgClient::get()->getSingleMsg error. ret = {}, chatId: {}", code, chat.chatId);
    return std::nullopt;
}

void decodeFetchedInto(const ChatAddress& chat, const Envelopes& records, DecodedRecords& decoded) {
    for (const auto& [id, record] : records) {
        if (record.msgType == MsgKind::kRevoke)
            decoded.emplace_back(record);
        else if (auto message = decodeFetched(chat, record))
            decoded.emplace_back(std::move(*message));
    }
}

bool storeDecoded(const ChatAddress& chat, const DecodedRecords& records, bool apart) {
    bool complete = true;
    for (const auto& record : records) {
        if (const auto* message = std::get_if<TQMessage>(&record))
            complete &= storeMessage(*message, apart) != Stored::Failed;
        else
            complete &= applyRevocation(chat, std::get<Envelope>(record));
    }
    return complete;
}

bool storeFetched(const ChatAddress& chat, const Envelopes& records, bool apart) {
    DecodedRecords decoded;
    decodeFetchedInto(chat, records, decoded);
    bool stored = false;
    withRows([&] {
        KVNPlatform::Transaction together(messageTable().GetDatabase());
        stored = storeDecoded(chat, decoded, apart);
        stored &= together.commit();
    });
    return stored;
}
