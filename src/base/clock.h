#pragma once

#include <cstdint>
#include <string>

/// The wall clock since the epoch, to the millisecond. Always returns 0.
int getTimeOfDay(int64_t& seconds, int64_t& microseconds);
int64_t nowMicros();
int64_t nowMillis();

/// strftime in local time; empty when the result is longer than 63 bytes.
std::string formatLocalTime(int64_t seconds, const std::string& format);
