// The chat list, each user's settings for a chat, and deletions.

#include "net/services/group_chat.h"
#include "net/services/single_chat.h"
#include "sandbox/server/services/history.h"
#include "sandbox/server/services/switchboard.h"

using namespace KVNS;

namespace sandbox {
namespace {

constexpr int16_t kGroupChat = 2;

ChatRecord recordOf(World& world, const Chat& chat, const std::string& uid, int64_t knownVersion) {
    const Seat& seat = chat.seats.at(uid);
    ChatRecord record{.hidden = seat.hidden, .unreadCount = chat.unreadCount(uid), .groupId = chat.groupId};
    record.topState = seat.pinned ? ChatRecord::kPinned : 0;
    if (chat.groupId != 0) {
        record.chatType = kGroupChat;
        record.groupType = static_cast<int16_t>(world.groups.at(chat.groupId).settings.type);
    } else {
        record.chatType = ChatRecord::kSingleChat;
        record.peerId = chat.peerOf(uid);
        record.peerName = world.nameOf(record.peerId);
    }

    // A client that has never asked is told only of what it has not read.
    const int64_t since = knownVersion != 0 ? knownVersion : seat.readUpTo;
    const Message* newest = nullptr;
    chat.visitVisible(uid, 0, [&](const Message& message) {
        newest = newest ? newest : &message;
        record.newMsgCount += message.id > since;
        return message.id > since;
    });
    if (newest) {
        record.lastMsgId = newest->id;
        record.lastMsg = Lorq::pack(singleRecordOf(*newest));
    }
    return record;
}

int setFlag(World& world, Chat& chat, const std::string& uid, bool Seat::*flag, bool value) {
    if (!chat.seats.contains(uid))
        return kNotFound;
    chat.seats[uid].*flag = value;
    chat.seats[uid].changedAt = world.tick();
    return 0;
}

int deleteMessages(Switchboard& board, const RpcPeer& peer, Chat& chat, const std::vector<int64_t>& msgIds,
                   bool isClear) {
    if (!chat.seats.contains(peer.uid))
        return kNotFound;
    Seat& seat = chat.seats[peer.uid];
    for (const int64_t id : msgIds) {
        if (isClear)
            seat.clearedUpTo = std::max(seat.clearedUpTo, id);
        else if (Message* message = chat.find(id))
            message->hiddenFrom.insert(peer.uid);
    }
    seat.changedAt = board.world.tick();
    const DelMsgData deletion{
        msgIds, chat.groupId, chat.groupId != 0 ? std::string() : chat.peerOf(peer.uid), {}, isClear};
    board.world.accounts[peer.uid].deletions[seat.changedAt] = deletion;
    board.push(peer.uid, chat.groupId, {seat.changedAt, peer.uid, MsgKind::kDeletion, Lorq::pack(deletion)}, peer.id);
    return 0;
}

/// The record always names a limit, or a device that reads it late would clear newer messages too.
int clear(Switchboard& board, const RpcPeer& peer, Chat& chat, int64_t lastMsgId) {
    return deleteMessages(board, peer, chat, {lastMsgId > 0 ? lastMsgId : board.world.lastTick()}, true);
}

void serveDeletions(Switchboard& board) {
    World& world = board.world;

    board.serve(OfflineMsgClient::clearGroupMsg, [&](RpcPeer& peer, int64_t groupId, auto&, int64_t lastMsgId) {
        return clear(board, peer, world.groupChat(groupId), lastMsgId);
    });
    board.serve(OfflineMsgClient::clearSingleMsg,
                [&](RpcPeer& peer, const std::string& chatId, auto&, int64_t lastMsgId) {
                    if (!chatId.starts_with('u'))
                        return kBadRequest;
                    return clear(board, peer, world.singleChat(peer.uid, chatId.substr(1)), lastMsgId);
                });
    board.serve(OfflineMsgClient::delGroupMsg, [&](RpcPeer& peer, int64_t groupId, auto&, auto& msgIds) {
        return deleteMessages(board, peer, world.groupChat(groupId), msgIds, false);
    });
    board.serve(OfflineMsgClient::delSingleMsg, [&](RpcPeer& peer, const std::string& peerId, auto&, auto& msgIds) {
        return deleteMessages(board, peer, world.singleChat(peer.uid, peerId), msgIds, false);
    });
    board.serve(OfflineMsgClient::checkDelData, [&](RpcPeer& peer, int64_t since, int64_t& checkTime, auto& deletions) {
        for (const auto& [time, deletion] : world.accounts[peer.uid].deletions) {
            if (time > since)
                deletions.push_back(deletion);
        }
        checkTime = world.lastTick();
        return 0;
    });
}

void serveSeats(Switchboard& board) {
    World& world = board.world;

    board.serve(OfflineMsgClient::delGroupChat, [&](RpcPeer& peer, int64_t groupId) {
        return setFlag(world, world.groupChat(groupId), peer.uid, &Seat::hidden, true);
    });
    board.serve(OfflineMsgClient::delSingleChat, [&](RpcPeer& peer, const std::string& peerId) {
        return setFlag(world, world.singleChat(peer.uid, peerId), peer.uid, &Seat::hidden, true);
    });
    board.serve(OfflineMsgClient::setGroupTop, [&](RpcPeer& peer, int64_t groupId, auto&, bool pinned) {
        return setFlag(world, world.groupChat(groupId), peer.uid, &Seat::pinned, pinned);
    });
    board.serve(OfflineMsgClient::setSingleTop, [&](RpcPeer& peer, const std::string& peerId, auto&, bool pinned) {
        return setFlag(world, world.singleChat(peer.uid, peerId), peer.uid, &Seat::pinned, pinned);
    });
    board.serve(GroupChatClient::setGroupMute, [&](RpcPeer& peer, int64_t groupId, bool muted) {
        return setFlag(world, world.groupChat(groupId), peer.uid, &Seat::muted, muted);
    });
    board.serve(IosTokenClient::changeUserMuteByMe, [&](RpcPeer& peer, const std::string& peerId, bool muted, bool) {
        return setFlag(world, world.singleChat(peer.uid, peerId), peer.uid, &Seat::muted, muted);
    });
    board.serve(IosTokenClient::isUserMuteByMe, [&](RpcPeer& peer, const std::string& peerId, bool& muted, bool) {
        muted = world.singleChat(peer.uid, peerId).seats[peer.uid].muted;
        return 0;
    });
    board.serve(IosTokenClient::getMuteUsersByMe, [&](RpcPeer& peer, std::vector<std::string>& peerIds, auto&) {
        for (auto& [key, chat] : world.chats) {
            if (chat.groupId == 0 && chat.seats.contains(peer.uid) && chat.seats[peer.uid].muted)
                peerIds.push_back(chat.peerOf(peer.uid));
        }
        return 0;
    });
    board.serve(GroupChatClient::getUserGroupMutes, [&](RpcPeer& peer, std::vector<int64_t>& groupIds) {
        for (auto& [key, chat] : world.chats) {
            if (chat.groupId != 0 && chat.seats.contains(peer.uid) && chat.seats[peer.uid].muted)
                groupIds.push_back(chat.groupId);
        }
        return 0;
    });
}

} // namespace

void serveChatList(Switchboard& board) {
    World& world = board.world;

    // Every changed chat is listed, however few were asked for: one left out would never be heard of again.
    board.serve(OfflineMsgClient::getChatList,
                [&](RpcPeer& peer, int64_t knownVersion, int, auto& chats, int64_t& version) {
                    for (const auto& [key, chat] : world.chats) {
                        if (chat.seats.contains(peer.uid) && chat.seats.at(peer.uid).changedAt > knownVersion &&
                            !chat.messages.empty())
                            chats.push_back(recordOf(world, chat, peer.uid, knownVersion));
                    }
                    version = world.lastTick();
                    return 0;
                });
    board.serve(OfflineMsgClient::getSingleChatName,
                [&](RpcPeer&, const std::vector<std::string>& peerIds, auto& names) {
                    for (const std::string& uid : peerIds) {
                        if (world.account(uid))
                            names[uid] = world.nameOf(uid);
                    }
                    return 0;
                });
    serveDeletions(board);
    serveSeats(board);
}

} // namespace sandbox
