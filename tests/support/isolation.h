#pragma once

#include <functional>

namespace test {

enum class Screen { Headless, Desktop };

/// Set in the copy that runs the tests; a program started without it makes a copy of its own first.
inline constexpr char kIsolatedVariable[] = "TESSALINE_ISOLATED";

/// The whole of a test's or benchmark's main(). It starts this program again in a fresh Home, with a Desktop of its
/// own if asked, and there runs `body`, which creates the application object and returns the exit code.
int runIsolated(int argc, char** argv, Screen screen, const std::function<int()>& body);

/// Ends the process as the product does, without static destructors, which would meet running pool threads.
[[noreturn]] void exitNow(int code);

} // namespace test
