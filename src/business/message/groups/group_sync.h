#pragma once

// The groups' share of the work after a login. What asks the server returns what writes its answer.

#include <functional>

namespace groups {

/// Asks for the groups that the user is in. The write stores them and disables the others, and answers false only
/// when the server reports no change.
std::function<bool()> RenewGroupInfos();
/// Their rows and messages stay, unless they are secret chats.
void DropDisabledGroupChats();
/// Asks how many members have yet to read each of the user's own group messages; the write updates them.
std::function<void()> GetUserOfflineUnreadData();

} // namespace groups
