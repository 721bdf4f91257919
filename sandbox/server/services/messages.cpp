// Sending, revoking and reacting, and what has been read.

#include "net/services/group_chat.h"
#include "net/services/single_chat.h"
#include "sandbox/server/services/switchboard.h"
#include "sandbox/server/world/generator.h"

using namespace KVNS;

namespace sandbox {
namespace {

/// One sendMsg call.
struct Sending {
    int carryOut() {
        switch (message.kind) {
        case MsgKind::kChat:
            return sendChatMessage();
        case MsgKind::kRevoke:
            return revoke();
        case MsgKind::kEmoji:
            return react();
        default:
            return kBadRequest;
        }
    }

    int sendChatMessage() {
        const auto body = Lorq::unpack<ChatMsgBody>(message.content);
        if (!body)
            return kBadRequest;
        // A client that never got our answer sends the same sequence number again, and must not cause a second message.
        const std::pair sequence{peer.uid, body->seqId};
        if (const auto known = chat.sequences.find(sequence); body->seqId > 0 && known != chat.sequences.end()) {
            const Message* first = chat.find(known->second);
            message.id = known->second;
            message.sendTime = first ? first->sendTime : board.world.now();
            return 0;
        }
        message = board.post(chat, message, peer.id);
        chat.sequences[sequence] = message.id;
        if (chat.groupId == 0)
            letRobotAnswer(*body);
        return 0;
    }

    void letRobotAnswer(const ChatMsgBody& body) {
        const Account* peerAccount = board.world.account(chat.peerOf(peer.uid));
        if (!peerAccount || !peerAccount->isRobot)
            return;
        const std::string text = body.type == ContentType::kText ? "收到：" + body.content : "收到！";
        board.post(chat, textMessage(board.world, peerAccount->uid, text));
    }

    int revoke() {
        auto body = Lorq::unpack<RevokeMsgBody>(message.content);
        if (!body)
            return kBadRequest;
        body->msgIds.push_back(body->msgId);
        const bool isOwner = chat.groupId != 0 && board.world.groups.at(chat.groupId).settings.creatorId == peer.uid;
        for (const int64_t id : body->msgIds) {
            const Message* target = chat.find(id);
            if (!target || (target->fromId != peer.uid && !isOwner))
                return target ? kNotAllowed : kNotFound;
        }
        for (const int64_t id : body->msgIds)
            chat.messages.erase(id);
        message = board.post(chat, message, peer.id);
        return 0;
    }

    int react() {
        const auto emoji = Lorq::unpack<EmojiMessage>(message.content);
        if (!emoji || chat.groupId == 0 || !chat.find(emoji->masterId))
            return kBadRequest;
        message.id = board.world.tick();
        message.sendTime = board.world.now();
        chat.reactions.push_back({peer.uid, emoji->userName, emoji->type, message.sendTime, emoji->seqId,
                                  emoji->masterId, emoji->bAdd, emoji->emojiType, emoji->gifName, emoji->emojiText});
        for (const auto& [uid, seat] : chat.seats)
            board.push(uid, chat.groupId, message, peer.id);
        return 0;
    }

    Switchboard& board;
    RpcPeer& peer;
    Chat& chat;
    Message message;
};

/// Delivery receipts end here: forwarded, two clients would confirm each other's for ever.
int takeReceipt(Switchboard& board, const RpcPeer& peer, const std::string& content) {
    const auto receipt = Lorq::unpack<ReadReceiptBody>(content);
    if (!receipt || receipt->status != ReadReceiptBody::Delivered)
        return kBadRequest;
    board.onReceipt(peer.id);
    return 0;
}

int send(Sending sending, int64_t& msgId, int64_t& sendTime) {
    const int code = sending.carryOut();
    msgId = sending.message.id;
    sendTime = sending.message.sendTime;
    return code;
}

int32_t membersYetToRead(const Chat& chat, const Message& message) {
    return static_cast<int32_t>(std::ranges::count_if(chat.seats, [&](const auto& seat) {
        return seat.first != message.fromId && !message.readBy.contains(seat.first);
    }));
}

void markRead(Switchboard& board, Chat& chat, const std::string& reader, int64_t msgId) {
    Message* message = chat.find(msgId);
    if (!message || !chat.seats.contains(reader) || !message->readBy.insert(reader).second)
        return;
    const int32_t unread = membersYetToRead(chat, *message);
    const ReadReceiptBody receipt{msgId, unread == 0 ? ReadReceiptBody::Read : ReadReceiptBody::PartlyRead,
                                  message->fromId, chat.groupId != 0 ? unread : -1};
    board.push(message->fromId, chat.groupId, {board.world.tick(), reader, MsgKind::kReceipt, Lorq::pack(receipt)});
}

int clearUnread(Switchboard& board, const RpcPeer& peer, Chat& chat) {
    if (!chat.seats.contains(peer.uid))
        return kNotFound;
    Seat& seat = chat.seats[peer.uid];
    seat.readUpTo = seat.changedAt = board.world.tick();
    const std::string& fromId = chat.groupId != 0 ? peer.uid : chat.peerOf(peer.uid);
    board.push(peer.uid, chat.groupId, {seat.changedAt, fromId, MsgKind::kUnreadCleared}, peer.id);
    return 0;
}

void serveSingleChat(Switchboard& board) {
    World& world = board.world;

    board.serve(SingleChatClient::sendMsg, [&](RpcPeer& peer, const std::string& toUid, int32_t kind,
                                               const std::string& content, bool needFeedback, bool isBida,
                                               int64_t& msgId, int64_t& sendTime) {
        if (kind == MsgKind::kReceipt)
            return takeReceipt(board, peer, content);
        if (toUid.empty())
            return kBadRequest;
        return send(
            {board, peer, world.singleChat(peer.uid, toUid), {0, peer.uid, kind, content, needFeedback, isBida}}, msgId,
            sendTime);
    });
    board.serve(SingleChatClient::ackReadMsg, [&](RpcPeer& peer, const std::vector<MsgAckItem>& acks) {
        for (const MsgAckItem& ack : acks)
            markRead(board, world.singleChat(peer.uid, ack.userId), peer.uid, ack.msgId);
        return 0;
    });
    board.serve(SingleChatClient::clearUnreadMsgCount, [&](RpcPeer& peer, const std::string& peerId, int64_t) {
        return clearUnread(board, peer, world.singleChat(peer.uid, peerId));
    });
}

void serveGroupChat(Switchboard& board) {
    World& world = board.world;

    board.serve(GroupChatClient::sendMsg, [&](RpcPeer& peer, int64_t groupId, int32_t kind, const std::string& content,
                                              bool needFeedback, bool isBida, auto&, int64_t& msgId, int64_t& sendTime,
                                              int32_t& unreadCount) {
        if (kind == MsgKind::kReceipt)
            return takeReceipt(board, peer, content);
        if (!world.groups.contains(groupId))
            return kNotFound;
        Group& group = world.groups[groupId];
        if (!group.member(peer.uid) || group.member(peer.uid)->isGag)
            return kNotAllowed;
        unreadCount = static_cast<int32_t>(group.members.size()) - 1;
        return send({board, peer, world.groupChat(groupId), {0, peer.uid, kind, content, needFeedback, isBida}}, msgId,
                    sendTime);
    });
    board.serve(GroupChatClient::ackReadMsg, [&](RpcPeer& peer, const std::vector<ReadAckInfo>& acks, auto&) {
        for (const ReadAckInfo& ack : acks)
            markRead(board, world.groupChat(ack.groupId), peer.uid, ack.msgId);
        return 0;
    });
    board.serve(GroupChatClient::clearGroupUnreadMsgCount, [&](RpcPeer& peer, int64_t groupId, int64_t) {
        return clearUnread(board, peer, world.groupChat(groupId));
    });
    board.serve(GroupChatClient::getUserOfflineUnreadData, [&](RpcPeer& peer, std::vector<GroupUnreadInfo>& states) {
        for (const auto& [key, chat] : world.chats) {
            for (const Message* message : chat.visibleTo(peer.uid)) {
                if (chat.groupId != 0 && message->fromId == peer.uid && !message->readBy.empty())
                    states.push_back({.msgId = message->id, .unreadCount = membersYetToRead(chat, *message)});
            }
        }
        return 0;
    });
    board.serve(GroupChatClient::getEmojiRecord, [&](RpcPeer& peer, int64_t groupId, const std::string& token,
                                                     int64_t newestKnown, std::vector<EmojiRecord>& reactions) {
        const Chat& chat = world.groupChat(groupId);
        if (!chat.seats.contains(peer.uid) || world.groups.at(groupId).token != token)
            return kNotAllowed;
        const auto known = std::ranges::find(chat.reactions, newestKnown, &EmojiRecord::seqId);
        reactions.assign(known == chat.reactions.end() ? chat.reactions.begin() : known + 1, chat.reactions.end());
        return 0;
    });
}

} // namespace

void serveMessages(Switchboard& board) {
    serveSingleChat(board);
    serveGroupChat(board);
}

} // namespace sandbox
