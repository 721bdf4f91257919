#include "base/clock.h"

#include <array>
#include <chrono>
#include <ctime>

int64_t nowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t nowMicros() {
    return nowMillis() * 1000;
}

int getTimeOfDay(int64_t& seconds, int64_t& microseconds) {
    const int64_t now = nowMillis();
    seconds = now / 1000;
    microseconds = now % 1000 * 1000;
    return 0;
}

std::string formatLocalTime(int64_t seconds, const std::string& format) {
    const std::time_t time = seconds;
    std::tm local{};
    std::array<char, 64> buffer;
    if (!::localtime_r(&time, &local))
        return {};
    return {buffer.data(), std::strftime(buffer.data(), buffer.size(), format.c_str(), &local)};
}
