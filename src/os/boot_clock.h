#pragma once

#include <cstdint>

namespace os {

/// Milliseconds since the machine started. It cannot be set, and it counts the time spent asleep.
int64_t millisSinceBoot();

} // namespace os
