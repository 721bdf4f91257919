// Pages of history, newest first.

#include "sandbox/server/services/history.h"

#include "net/services/group_chat.h"
#include "net/services/single_chat.h"
#include "sandbox/server/services/switchboard.h"

using namespace KVNS;

namespace sandbox {
namespace {

constexpr int kAnyType = -1;

struct PageRequest {
    int64_t before = 0;
    int count;
    int contentType = kAnyType;
};

bool hasType(const Message& message, int contentType) {
    if (contentType == kAnyType)
        return true;
    return message.kind == MsgKind::kChat && Lorq::unpack<ChatMsgBody>(message.content).value().type == contentType;
}

void append(std::vector<SingleMsgRecord>& page, const Chat&, const Message& message) {
    page.push_back(singleRecordOf(message));
}

void append(std::vector<GroupMsgInfo>& page, const Chat& chat, const Message& message) {
    const auto unread = static_cast<int32_t>(std::ssize(chat.seats) - 1 - std::ssize(message.readBy));
    page.push_back({message.id, message.fromId, static_cast<int16_t>(message.kind), message.content, message.sendTime,
                    message.needFeedback, std::max(0, unread), message.isBida});
}

template <class Page>
int fill(const Chat& chat, const std::string& uid, const PageRequest& request, Page& page, bool& end) {
    if (!chat.seats.contains(uid))
        return kNotFound;
    end = true;
    chat.visitVisible(uid, request.before, [&](const Message& message) {
        if (!hasType(message, request.contentType))
            return true;
        end = request.count < 0 || std::ssize(page) < request.count;
        if (end)
            append(page, chat, message);
        return end;
    });
    return 0;
}

} // namespace

SingleMsgRecord singleRecordOf(const Message& message) {
    const auto readState = static_cast<uint8_t>(message.readBy.empty() ? 0 : ReadReceiptBody::Read);
    return {message.id,      message.fromId,   static_cast<int16_t>(message.kind),
            message.content, message.sendTime, message.needFeedback,
            message.isBida,  readState};
}

void serveHistory(Switchboard& board) {
    World& world = board.world;

    board.serve(GroupChatClient::getGroupMsg, [&](RpcPeer& peer, int64_t groupId, int64_t before, int count, bool, bool,
                                                  bool, auto&, auto& page, bool& end) {
        return fill(world.groupChat(groupId), peer.uid, {before, count}, page, end);
    });
    board.serve(GroupChatClient::getMsgByDesc,
                [&](RpcPeer& peer, int64_t groupId, int64_t before, int count, int, auto&, auto& page, bool& end) {
                    return fill(world.groupChat(groupId), peer.uid, {before, count}, page, end);
                });
    board.serve(GroupChatClient::getMsgByType, [&](RpcPeer& peer, int64_t groupId, int64_t before, int, int type,
                                                   int count, auto&, auto& page, bool& end) {
        return fill(world.groupChat(groupId), peer.uid, {before, count, type}, page, end);
    });

    board.serve(OfflineMsgClient::getSingleMsg,
                [&](RpcPeer& peer, const std::string& peerId, int64_t before, int count, bool, auto& page, bool& end) {
                    return fill(world.singleChat(peer.uid, peerId), peer.uid, {before, count}, page, end);
                });
    board.serve(OfflineMsgClient::getSingleMsgByType, [&](RpcPeer& peer, const std::string& peerId, int64_t before, int,
                                                          int type, int count, auto& page, bool& end) {
        return fill(world.singleChat(peer.uid, peerId), peer.uid, {before, count, type}, page, end);
    });
    board.serve(OnlineSrvClient::getSingleMsg, [&](RpcPeer& peer, int64_t before, int count, auto& page, bool& end) {
        for (auto& [key, chat] : world.chats) {
            if (chat.groupId == 0 && chat.find(before))
                return fill(chat, peer.uid, {before, count}, page, end);
        }
        return kNotFound;
    });
    board.serve(OfflineMsgClient::getSingleUnreadMsg, [&](RpcPeer& peer, auto& page) {
        for (const auto& [key, chat] : world.chats) {
            for (const Message* message : chat.visibleTo(peer.uid)) {
                if (chat.groupId == 0 && message->fromId != peer.uid && message->id > chat.seats.at(peer.uid).readUpTo)
                    append(page, chat, *message);
            }
        }
        return 0;
    });
}

} // namespace sandbox
