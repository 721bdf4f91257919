#include "os/allocator.h"

#include "tests/support/test.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr size_t kLarge = 1024 * 1024;
constexpr size_t kMiddle = 256 * 1024;

/// Written to, so that the compiler keeps the allocation.
char* allocateUsed(size_t size) {
    auto* volatile block = static_cast<char*>(std::malloc(size));
    std::memset(block, 1, size);
    return block;
}

TEST(Allocator, StayMappedAfterALargerOneIsFreed) {
    SKIP_WITHOUT_SYSTEM_ALLOCATOR();
    os::keepLargeBlocksMapped();
    // Freeing a mapped block is what would raise the threshold above the next one.
    std::free(allocateUsed(kLarge));

    const size_t mappedBefore = mallinfo2().hblks;
    char* middle = allocateUsed(kMiddle);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore + 1);
    std::free(middle);
}

/// The arenas that the allocator lists, one <heap> each.
int arenaCount() {
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = ::open_memstream(&text, &size);
    ::malloc_info(0, stream);
    std::fclose(stream);
    int count = 0;
    for (const char* at = text; (at = std::strstr(at, "<heap nr=")) != nullptr; ++at)
        ++count;
    std::free(text);
    return count;
}

/// Eight threads that have each allocated, all at once.
void allocateInThreads() {
    constexpr int kThreads = 8;
    // A thread takes an arena at its first allocation, and hands it to the next new thread as it ends. So each holds
    // on until all have allocated: else, on a loaded machine, a few arenas would pass round the eight.
    std::latch allocated(kThreads);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&] {
            std::free(allocateUsed(64));
            allocated.arrive_and_wait();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

TEST(Allocator, ThreadsShareTwoArenas) {
    SKIP_WITHOUT_SYSTEM_ALLOCATOR();
    os::shareArenas();
    allocateInThreads();
    EXPECT_LE(arenaCount(), 2);
}

/// Exits with 0 when this program, which made no settings of its own, has both of the client's.
[[noreturn]] void exitWithTheSettingsFound() {
    std::free(allocateUsed(kLarge));
    const size_t mappedBefore = mallinfo2().hblks;
    char* middle = allocateUsed(kMiddle);
    const bool mapped = mallinfo2().hblks == mappedBefore + 1;
    std::free(middle);
    allocateInThreads();
    const int arenas = arenaCount();
    std::cerr << "middle block mapped: " << mapped << ", arenas: " << arenas << '\n';
    std::exit(mapped && arenas <= 2 ? EXIT_SUCCESS : EXIT_FAILURE);
}

/// The variables that carry the allocator's settings to a new program, as they stand.
std::string settingsVariables() {
    std::string values;
    for (const char* name : {"MALLOC_ARENA_MAX", "MALLOC_MMAP_THRESHOLD_"})
        values += std::string(name) + '=' + (std::getenv(name) ? std::getenv(name) : "(none)") + ' ';
    return values;
}

TEST(Allocator, ProgramsStartedMeanwhileTakeTheSettings) {
    SKIP_WITHOUT_SYSTEM_ALLOCATOR();
    const std::string before = settingsVariables();
    {
        const os::ChildAllocatorSettings settings;
        // Run in this program started afresh, which has none of the settings that this one has made.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(exitWithTheSettingsFound(), testing::ExitedWithCode(EXIT_SUCCESS), "");
    }
    EXPECT_EQ(settingsVariables(), before);
}

/// The program's resident memory of its own making, in KiB.
long anonymousKib() {
    FILE* rollup = std::fopen("/proc/self/smaps_rollup", "r");
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, rollup) != nullptr)
        std::sscanf(line, "Anonymous: %ld kB", &kib);
    std::fclose(rollup);
    return kib;
}

TEST(Allocator, GivesBackWhatIsFreeInTheMiddleOfAHeap) {
    SKIP_WITHOUT_SYSTEM_ALLOCATOR();
    constexpr size_t kBlock = 64 * 1024;
    constexpr int kBlocks = 256;
    std::vector<char*> blocks;
    for (int block = 0; block < kBlocks; ++block)
        blocks.push_back(allocateUsed(kBlock));
    // The last one holds the rest below the top, where the allocator would give nothing back by itself.
    for (int block = 0; block + 1 < kBlocks; ++block)
        std::free(blocks[block]);
    const long before = anonymousKib();
    os::returnFreePages();
    EXPECT_GT(before - anonymousKib(), long{kBlock * kBlocks / 1024 / 2});
    std::free(blocks.back());
}

} // namespace
