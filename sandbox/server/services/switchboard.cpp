#include "sandbox/server/services/switchboard.h"

namespace sandbox {
Switchboard::Switchboard(World& world, RpcServer& rpc) : world(world), rpc(rpc) {
    rpc.setGate([](const RpcPeer& peer, const Lorq::PackageHead& head) {
        return !peer.uid.empty() || head.service == "IMLogin" || head.method == "checkVer" ? 0 : kNotLoggedIn;
    });
    rpc.setCloseHook([this](const RpcPeer& peer) {
        const std::lock_guard lock(this->world.mutex);
        logOut(peer.id);
    });
}

void Switchboard::logIn(RpcPeer& peer, const std::string& uid) {
    peer.uid = uid;
    // A second login on the same connection must not lose the pushes that wait for it.
    if (Line& line = lines_[peer.id]; line.uid != uid)
        line = {uid};
    if (onLogIn)
        onLogIn(peer.id, uid);
}

std::vector<int> Switchboard::peersOf(const std::string& uid) const {
    std::vector<int> peers;
    for (const auto& [peerId, line] : lines_) {
        if (line.uid == uid)
            peers.push_back(peerId);
    }
    return peers;
}

const Message& Switchboard::post(Chat& chat, Message message, int senderPeerId) {
    const Message& stored = world.store(chat, std::move(message));
    for (const auto& [uid, seat] : chat.seats) {
        // A single-chat push names only its sender, so it cannot tell the sender's devices which chat it is in.
        if ((chat.groupId != 0 || uid != stored.fromId) && !stored.hiddenFrom.contains(uid))
            push(uid, chat.groupId, stored, senderPeerId);
    }
    return stored;
}

void Switchboard::push(const std::string& uid, int64_t groupId, const Message& message, int exceptPeerId) {
    for (auto& [peerId, line] : lines_) {
        if (line.uid == uid && peerId != exceptPeerId) {
            line.waiting.emplace_back(groupId, message);
            flush(peerId, line);
        }
    }
}

void Switchboard::announcePacked(int64_t groupId, const std::string& author, int type, const std::string& notice) {
    const KVNS::ChatMsgBody body{.type = type, .content = notice, .userName = world.nameOf(author)};
    post(world.groupChat(groupId),
         {.fromId = author, .kind = KVNS::MsgKind::kNotice, .content = Lorq::pack(body), .hiddenFrom = {author}});
}

void Switchboard::onReceipt(int peerId) {
    if (const auto line = lines_.find(peerId); line != lines_.end()) {
        line->second.unconfirmed = std::max(0, line->second.unconfirmed - 1);
        flush(peerId, line->second);
    }
}

void Switchboard::flush(int peerId, Line& line) {
    for (; !line.waiting.empty() && (floods || line.unconfirmed < kMaxUnconfirmedPushes); line.waiting.pop_front()) {
        ++line.unconfirmed;
        const auto& [groupId, message] = line.waiting.front();
        const auto send = [&, &message = message](const char* service, const auto&... chat) {
            rpc.push(peerId, service, "notifyMsg", chat..., message.fromId, message.kind, Lorq::Bytes(message.content),
                     message.needFeedback, message.id, message.sendTime, message.isBida);
        };
        groupId != 0 ? send("GroupChat", groupId) : send("SingleChat");
    }
}

} // namespace sandbox
