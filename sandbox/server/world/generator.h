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

/// Appends text messages "message 1" and so on, sent in turn by those in the chat. With a spacing, they were sent that
/// far apart, the last one now; without, all now.
void generateHistory(World& world, Chat& chat, int messageCount, int64_t spacingMs = 0);

/// How much a busy user has. The chats are besides those of the standard accounts.
struct AccountSize {
    /// The longest chat among them.
    int singleChats = 0;
    int groups = 0;
    int colleagues = 0;
    int departments = 0;
    /// Messages in the chat with the administrator.
    int longestChat = 0;
};

inline constexpr AccountSize kLargeAccount{
    .singleChats = 1'334, .groups = 666, .colleagues = 50'000, .departments = 2'000, .longestChat = 200'000};
inline constexpr AccountSize kTenthAccount{
    .singleChats = 133, .groups = 67, .colleagues = 5'000, .departments = 200, .longestChat = 20'000};

/// Gives the employee an organisation of that size, and chats with colleagues in it, each with a few messages, some
/// of them unread. The colleagues in the chats have accounts, with the standard password. In place of the showcase.
void generateAccount(World& world, const AccountSize& size);

/// Messages from others that the employee has not seen, spread evenly over that many of the chats in the employee's
/// list, as if they had come while the employee was away.
void generateOfflineMessages(World& world, int messages, int chats);

/// A new member in each of the last departments of the employee's organisation, as a day's changes to the directory.
void generateNewcomers(World& world, int departments);

/// Whether the account is one that `generateAccount` made for a colleague.
bool isGeneratedColleague(const Account& account);

/// A text message as a client would have sent it.
Message textMessage(World& world, const std::string& fromId, const std::string& text);

} // namespace sandbox
