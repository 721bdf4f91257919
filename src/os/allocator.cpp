#include "os/allocator.h"

#include <malloc.h>

namespace os {
namespace {

// The allocator's own starting value.
constexpr int kMappedFrom = 128 * 1024;
constexpr int kArenas = 2;

} // namespace

void keepLargeBlocksMapped() {
    // Left to itself, the allocator raises this threshold to the size of each mapped block that is freed, up to
    // 32 MiB. After the first file chunk or long page answer, blocks of that size then come from the arena of the
    // thread that asks, and dozens of threads (the bridge's workers, the browser's) keep the space once freed: the
    // client grew by megabytes a minute with traffic. Setting the threshold keeps it fixed.
    ::mallopt(M_MMAP_THRESHOLD, kMappedFrom);
}

void shareArenas() {
    // Left to itself, the allocator gives up to eight arenas per processor to the program's fifty-odd threads, and
    // each keeps its own high-water mark: while the server connection kept breaking, the client grew by a third of a
    // MiB a minute, spread over a dozen arenas. With two it kept far less.
    ::mallopt(M_ARENA_MAX, kArenas);
}

void returnFreePages() {
    ::malloc_trim(0);
}

} // namespace os
