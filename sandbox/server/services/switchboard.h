#pragma once

#include "sandbox/server/rpc/rpc_server.h"
#include "sandbox/server/world/world.h"

#include <deque>

namespace sandbox {

class FileStore;

// The remote methods' own codes.
inline constexpr int kNotLoggedIn = 401;
inline constexpr int kNotFound = 601;
inline constexpr int kNotAllowed = 612;
inline constexpr int kAwaitsApproval = 629;
inline constexpr int kAppliedAlready = 630;

/// Joins the RPC port to the world: it knows who is logged in where, and carries chat pushes to them.
/// Apart from serve(), its callers hold the world's mutex.
class Switchboard {
public:
    // Each push also brings the client the answer to its receipt, and a hundred waiting frames end the connection.
    static constexpr int kMaxUnconfirmedPushes = 30;

    Switchboard(World& world, RpcServer& rpc);

    /// As RpcServer::serve, with the world locked while the handler runs.
    template <class Method, class Function>
    void serve(const Method& method, Function handler) {
        rpc.serve(method, [this, handler](RpcPeer& peer, auto&... values) -> int {
            const std::lock_guard lock(world.mutex);
            return handler(peer, values...);
        });
    }

    void logIn(RpcPeer& peer, const std::string& uid);
    void logOut(int peerId) { lines_.erase(peerId); }
    std::vector<int> peersOf(const std::string& uid) const;

    /// Stores the message and pushes it to the others in the chat; in a group also to the sender's other devices.
    const Message& post(Chat& chat, Message message, int senderPeerId = 0);
    /// Pushes without storing. The group id is 0 for a single-chat push.
    void push(const std::string& uid, int64_t groupId, const Message& message, int exceptPeerId = 0);
    /// Posts a group notice. Its author does not get it, since a client shows its own changes by itself.
    template <class Notice>
    void announce(int64_t groupId, const std::string& author, int type, const Notice& notice) {
        announcePacked(groupId, author, type, Lorq::pack(notice));
    }
    void announcePacked(int64_t groupId, const std::string& author, int type, const std::string& notice);
    /// A client has confirmed one push.
    void onReceipt(int peerId);

    World& world;
    RpcServer& rpc;
    /// A client drops its connection under a hundred waiting frames, so pushes are paced unless a test wants that.
    bool floods = false;
    /// Told of each login as it is carried out, on the server's thread with the world locked, so that a benchmark can
    /// time it where it happens rather than when it next looks.
    std::function<void(int peerId, const std::string& uid)> onLogIn;

private:
    struct Line {
        std::string uid;
        int unconfirmed = 0;
        std::deque<std::pair<int64_t, Message>> waiting;
    };

    void flush(int peerId, Line& line);

    std::map<int, Line> lines_;
};

// Each puts one area's services on the port.
void serveLogin(Switchboard& board);
void serveMessages(Switchboard& board);
void serveHistory(Switchboard& board);
void serveChatList(Switchboard& board);
void serveGroups(Switchboard& board);
void serveGroupSettings(Switchboard& board);
void serveDirectory(Switchboard& board);
void servePersonalLists(Switchboard& board);
void serveFiles(Switchboard& board, FileStore& store);

} // namespace sandbox
