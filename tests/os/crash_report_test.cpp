#include "os/crash_report.h"

#include "tests/support/test.h"

#include <csignal>
#include <vector>

namespace {

constexpr size_t kStackSize = 64 * 1024;

TEST(CrashReporter, KeepsTheSignalStackThatIsInPlace) {
    // Under a sanitizer the thread has one already; otherwise it gets one here.
    std::vector<char> own(kStackSize);
    stack_t before = {};
    ASSERT_EQ(::sigaltstack(nullptr, &before), 0);
    const bool ours = (before.ss_flags & SS_DISABLE) != 0;
    if (ours) {
        before = {.ss_sp = own.data(), .ss_flags = 0, .ss_size = own.size()};
        ASSERT_EQ(::sigaltstack(&before, nullptr), 0);
    }

    os::installCrashReporter(test::scratchPath("dump"));
    stack_t after = {};
    ASSERT_EQ(::sigaltstack(nullptr, &after), 0);
    EXPECT_EQ(after.ss_sp, before.ss_sp);
    EXPECT_EQ(after.ss_size, before.ss_size);

    if (ours) {
        const stack_t none{.ss_sp = nullptr, .ss_flags = SS_DISABLE, .ss_size = 0};
        ::sigaltstack(&none, nullptr);
    }
}

} // namespace
