#pragma once

#include <cstddef>

/// The most chats whose new messages are stored in one commit after a login. The commit holds the file for as long:
/// the page's reads of the chat list wait.
inline constexpr size_t kChatsStoredAtOnce = 16;

/// Catches up with all that has happened since the last time, and ends with "chat.message.syncfinish". A step that
/// fails leaves its version where it was, so the next login repeats it. On the messaging queue.
void synchroniseAfterLogin();
