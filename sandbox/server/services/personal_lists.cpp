// Favourites, process-later items, special attention and friends.

#include "net/services/directory.h"
#include "sandbox/server/services/switchboard.h"

using namespace KVNS;

namespace sandbox {
namespace {

/// Serves a method that reads or changes the caller's own account, and cannot fail.
template <class Method, class Function>
void serveOwn(Switchboard& board, const Method& method, Function handler) {
    board.serve(method, [&board, handler](RpcPeer& peer, auto&... values) {
        handler(board.world.accounts[peer.uid], values...);
        return 0;
    });
}

void removeFavourite(Account& account, const std::string& cid) {
    std::erase_if(account.favourites, [&](const CollectInfo& item) { return item.cid == cid; });
}

void removeProcessLater(Account& account, const std::vector<int64_t>& msgIds) {
    std::erase_if(account.processLater,
                  [&](const ProcessingInfo& item) { return std::ranges::count(msgIds, item.msgId) > 0; });
}

void serveCollections(Switchboard& board) {
    serveOwn(board, CollectClient::delInfo, removeFavourite);
    serveOwn(board, CollectClient::addInfo, [](Account& account, const CollectInfo& item) {
        removeFavourite(account, item.cid);
        account.favourites.push_back(item);
    });
    serveOwn(board, CollectClient::getData, [](Account& account, int64_t start, int64_t count, auto& items, bool& end) {
        const int64_t size = std::ssize(account.favourites);
        for (int64_t index = std::max<int64_t>(start, 0); index < size && std::ssize(items) < count; ++index)
            items.push_back(account.favourites[index]);
        end = start + std::ssize(items) >= size;
    });

    serveOwn(board, CollectClient::deleteProcessingInfo, removeProcessLater);
    serveOwn(board, CollectClient::addProcessingInfo, [](Account& account, const ProcessingInfo& item) {
        removeProcessLater(account, {item.msgId});
        account.processLater.push_back(item);
    });
    serveOwn(board, CollectClient::getProcessingList,
             [](Account& account, auto& items) { items = account.processLater; });
}

void serveAttention(Switchboard& board) {
    serveOwn(board, UserAttentionClient::add,
             [](Account& account, auto&, const UserAttentionInfo& entry, bool& success, int64_t& version) {
                 account.attention[entry.uid] = entry;
                 success = true;
                 version = ++account.attentionVersion;
             });
    serveOwn(board, UserAttentionClient::del, [](Account& account, auto&, const std::string& uid, int64_t& version) {
        account.attention.erase(uid);
        version = ++account.attentionVersion;
    });
    serveOwn(board, UserAttentionClient::getData,
             [](Account& account, auto&, int64_t known, int64_t& version, auto& entries) {
                 version = account.attentionVersion;
                 for (const auto& [uid, entry] : account.attention) {
                     if (known != version)
                         entries.push_back(entry);
                 }
             });
}

/// No method reads a friend back, so there is nothing to keep: these only check whom they are about.
void serveFriends(Switchboard& board) {
    const auto checkFriend = [&board](RpcPeer&, const std::string& uid, auto&...) {
        return board.world.account(uid) ? 0 : kNotFound;
    };
    board.serve(FriendCenterClient::modifyFriendNoteName, checkFriend);
    board.serve(FriendCenterClient::modifyFriendOrgLabel, checkFriend);
    board.serve(FriendCenterClient::removeFriend, checkFriend);
    board.serve(FriendCenterClient::readRequestList, [](RpcPeer&, auto&) { return 0; });
}

} // namespace

void servePersonalLists(Switchboard& board) {
    serveCollections(board);
    serveAttention(board);
    serveFriends(board);
}

} // namespace sandbox
