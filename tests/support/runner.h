#pragma once

#include "os/locale.h"
#include "tests/support/isolation.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string_view>

namespace test {

/// main() of a test program. `prepare` runs before the application object is made.
template <class Application>
int runTests(int argc, char** argv, Screen screen, void (*prepare)() = nullptr) {
    os::useUtf8CharacterType();
    if (argc > 1 && std::string_view(argv[1]) == "--gtest_list_tests") {
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    return runIsolated(argc, argv, screen, [&]() -> int {
        ::testing::InitGoogleTest(&argc, argv);
        if (prepare)
            prepare();
        QCoreApplication::setOrganizationName("korvane");
        QCoreApplication::setApplicationName("tessaline");
        Application application(argc, argv);
        exitNow(RUN_ALL_TESTS());
    });
}

} // namespace test
