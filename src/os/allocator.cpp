#include "os/allocator.h"

#include <QByteArray>

#include <malloc.h>
#include <utility>

namespace os {
namespace {

// The allocator's own starting value.
constexpr int kMappedFrom = 128 * 1024;
constexpr int kArenas = 2;
/// The C library reads its allocator's settings for a new program from these. Unlike its newer variable, which it
/// copies elsewhere as it reads it, they leave the environment where it was, just after the arguments, which the
/// browser's processes overwrite with their titles. A threshold set there stays fixed, as with `mallopt`.
constexpr std::pair<const char*, int> kChildSettings[] = {{"MALLOC_ARENA_MAX", kArenas},
                                                          {"MALLOC_MMAP_THRESHOLD_", kMappedFrom}};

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

// Through Qt, whose lock keeps its readers on other threads (paths, proxies) from meeting the environment half
// changed.
ChildAllocatorSettings::ChildAllocatorSettings() {
    for (const auto& [name, value] : kChildSettings) {
        given_.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv(name, QByteArray::number(value));
    }
}

ChildAllocatorSettings::~ChildAllocatorSettings() {
    for (size_t index = 0; index < given_.size(); ++index) {
        const char* name = kChildSettings[index].first;
        if (given_[index])
            qputenv(name, *given_[index]);
        else
            qunsetenv(name);
    }
}

} // namespace os
