#pragma once

#include "tests/support/app_file.h"
#include "tests/support/isolation.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

/// Does `work` as an earlier run of the program in this test's home, in a process that closes nothing when it ends.
/// It forks, so it must come before anything that starts a thread. Returns the wait status: 0 unless an expectation
/// failed or a signal ended it.
[[nodiscard]] inline int inEarlierProcess(const std::function<void()>& work) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        exitNow(::testing::Test::HasFailure() ? EXIT_FAILURE : EXIT_SUCCESS);
    }
    int status = -1;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return status;
}

/// The same, once the services that every run begins with have started.
[[nodiscard]] inline int inEarlierRun(const std::function<void()>& work) {
    return inEarlierProcess([&] {
        startPlatformServices();
        work();
    });
}

} // namespace test
