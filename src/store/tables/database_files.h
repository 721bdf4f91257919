#pragma once

// The arguments of a table's SetUser. Each access object says which file it belongs in.

namespace KVNDB {

// Under the signed-in user's key.
inline constexpr char kMessagesFile[] = "tranquil.db";
inline constexpr char kContactsFile[] = "contacts.db";
inline constexpr char kTransfersFile[] = "filetrans.db";

// The installation's.
inline constexpr char kGlobalUserKey[] = "global";
inline constexpr char kGlobalConfigFile[] = "gconfex.db";
inline constexpr char kEarlierGlobalConfigFile[] = "gconf.db";

} // namespace KVNDB
