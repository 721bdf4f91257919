#pragma once

/// Catches up with all that has happened since the last time, and ends with "chat.message.syncfinish". A step that
/// fails leaves its version where it was, so the next login repeats it. On the messaging queue.
void synchroniseAfterLogin();
