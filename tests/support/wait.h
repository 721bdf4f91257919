#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace test {

/// Long enough for a loaded machine; a passing test never waits it out.
inline constexpr std::chrono::milliseconds kPatience{30'000};

/// Runs the event loop, deferred deletions included, until the condition holds. False when it never does.
[[nodiscard]] bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kPatience);

/// As waitFor, but throws when the condition never holds; `what` names what did not come.
void require(const std::function<bool()>& condition, const std::string& what);

} // namespace test
