#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

namespace os {

/// Has every large block that the program allocates mapped on its own, so that freeing it returns it to the system.
/// Call it once, early in start-up.
void keepLargeBlocksMapped();

/// Has all threads share a few arenas, so that the space that each arena keeps once freed is not kept by dozens.
/// Call it once, before a second thread allocates: the arenas that threads have taken by then stay, and once more than
/// eight other threads have, the allocator has fixed a limit of its own and the call changes nothing.
void shareArenas();

/// Returns to the system the whole pages that lie free anywhere in the allocator's heaps. Left to itself, it gives
/// back only what is free at the top of a heap: after a burst of work (a long catch-up, a page of history) the client
/// kept several MiB resident that it no longer used.
void returnFreePages();

/// Gives the programs that are started while it lives the two settings above, through their environment, and takes
/// them out of it again at its end. The browser's renderers are forked from a process of its own, which it starts as
/// its first profile is made: they cannot be reached from here, and left to themselves each kept a few MiB of freed
/// blocks in two dozen arenas.
class ChildAllocatorSettings {
public:
    ChildAllocatorSettings();
    ~ChildAllocatorSettings();
    ChildAllocatorSettings(const ChildAllocatorSettings&) = delete;
    ChildAllocatorSettings& operator=(const ChildAllocatorSettings&) = delete;

private:
    /// What the variables held before, in the order of the settings.
    std::vector<std::optional<QByteArray>> given_;
};

} // namespace os
