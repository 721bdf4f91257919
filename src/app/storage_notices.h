#pragma once

/// Tells the user, in a message box, of a database file that was found damaged and replaced, and once of a disk
/// that is full.
void showStorageNotices();
