#pragma once

#include <cstdint>
#include <string>

/// A chat identifier, taken apart into what the server calls the chat.
struct ChatAddress {
    explicit ChatAddress(std::string id);
    /// As the server's records name a chat: by a positive group id, or else by the peer.
    static ChatAddress of(int64_t groupId, const std::string& peerId);

    std::string chatId;
    /// Without its "u"; any other identifier is its own peer. Empty for a group.
    std::string peerId;
    int64_t groupId = 0;
    bool isGroup = false;
};

/// A user's name from the built-in ids and the tables alone; empty when they lack it.
std::string localUserName(const std::string& userId);
