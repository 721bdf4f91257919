#pragma once

namespace os {

/// Has every large block that the program allocates mapped on its own, so that freeing it returns it to the system.
/// Call it once, early in start-up.
void keepLargeBlocksMapped();

/// Has all threads share a few arenas, so that the space that each arena keeps once freed is not kept by dozens.
/// Call it once, before a second thread allocates: the arenas that threads have taken by then stay, and once more than
/// eight other threads have, the allocator has fixed a limit of its own and the call changes nothing.
void shareArenas();

} // namespace os
