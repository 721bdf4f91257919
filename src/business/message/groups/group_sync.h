#pragma once

// The groups' share of the work after a login.

namespace groups {

/// Stores the groups that the user is in and disables the others. False only when the server reports no change.
bool RenewGroupInfos();
/// Their rows and messages stay, unless they are secret chats.
void DropDisabledGroupChats();
/// Updates how many members have yet to read each of the user's own group messages.
void GetUserOfflineUnreadData();

} // namespace groups
