#include "os/large_blocks.h"

#include "tests/support/test.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kLarge = 1024 * 1024;
constexpr size_t kMiddle = 256 * 1024;

/// Written to, so that the compiler keeps the allocation.
char* allocateUsed(size_t size) {
    auto* volatile block = static_cast<char*>(std::malloc(size));
    std::memset(block, 1, size);
    return block;
}

TEST(LargeBlocks, StayMappedAfterALargerOneIsFreed) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers bring an allocator of their own";
#endif
    os::keepLargeBlocksMapped();
    // Freeing a mapped block is what would raise the threshold above the next one.
    std::free(allocateUsed(kLarge));

    const size_t mappedBefore = mallinfo2().hblks;
    char* middle = allocateUsed(kMiddle);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore + 1);
    std::free(middle);
}

} // namespace
