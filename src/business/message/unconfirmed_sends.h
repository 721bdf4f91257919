#pragma once

// The user's messages whose send lost its answer with the link. The server may have them all the same: a stalled
// network goes on delivering what was written to a connection after the client has given up on it. Nothing is sent
// again, since a second send could be a second message; the chat's newest history tells what became of them.

#include <cstdint>
#include <map>
#include <set>
#include <string>

/// The sequence numbers of such messages, by chat.
using UnconfirmedSends = std::map<std::string, std::set<int64_t>>;

/// Remembers them for the user's stay and looks for them a little later, then again at longer waits, for as long as
/// what was written may still arrive and until one look has read their chat's history after that. A look comes only
/// while the session is live; one that finds it down leaves the rest to the next login. Inside withRows() or outside.
void noteUnconfirmedSends(const UnconfirmedSends& sends);

/// Starts a look for them at once: for when the session is back. On the messaging queue, which it leaves while the
/// history is read.
void confirmUnconfirmedSends();
