#pragma once

#include "sandbox/server/world/world.h"

namespace sandbox {

// The accounts that every sandbox has. All but the loner belong to the one organisation.
inline constexpr char kAdministrator[] = "10001";
inline constexpr char kEmployee[] = "10002";
/// Clients never list a chat with 10003, which is one of the platform's own numbers.
inline constexpr char kColleague[] = "20003";
inline constexpr char kLoner[] = "10004";
inline constexpr char kRobot[] = "10005";
inline constexpr char kPassword[] = "Sandbox#2026";
inline constexpr int64_t kOrganisation = 7001;

void addStandardAccounts(World& world);

/// Some chats, a group and a larger directory, for someone who wants to look around.
void addShowcase(World& world);

/// An organisation whose departments form a tree, with the members dealt evenly among them.
/// The same arguments always give the same people.
Organisation& generateOrganisation(World& world, int64_t orgId, int departmentCount, int memberCount);

/// Appends text messages "message 1" and so on, sent in turn by those in the chat.
void generateHistory(World& world, Chat& chat, int messageCount);

/// A text message as a client would have sent it.
Message textMessage(World& world, const std::string& fromId, const std::string& text);

} // namespace sandbox
