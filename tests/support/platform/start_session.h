#pragma once

#include <cstdint>
#include <string>

namespace test {

/// Hands the session what an HTTP login would have given it. For a process whose sandbox lives in another.
void startSession(const std::string& uid, const std::string& mobile, const std::string& token, int64_t now);

} // namespace test
