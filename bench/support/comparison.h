#pragma once

#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

namespace bench {

/// Runs one round and returns its figure, so that a round can leave its own set-up out of the measurement.
using Round = std::function<double()>;

/// How long `work` takes, in milliseconds.
template <class Work>
double milliseconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// How many rounds to run: BENCH_ROUNDS where it is set, for a trial run with fewer, or else `usual`.
int roundsOr(int usual);

/// A round that has no set-up.
inline Round timed(std::function<void()> work) {
    return [work = std::move(work)] { return milliseconds(work); };
}

/// Runs our code and its floor in turn and prints "name ours=... floor=... ratio=..." of the medians, and after them
/// `more`, such as what the figures hold, where it is given.
void compare(std::string_view name, int rounds, const Round& ours, const Round& floor, std::string_view unit = "ms",
             std::string_view more = {});

/// Prints "name ours=... floor=... ratio=..." of the medians of figures taken already, and after them `more` where it
/// is given; without floor figures, the floor is "none".
void report(std::string_view name, std::vector<double> ours, std::vector<double> floor, std::string_view unit = "ms",
            std::string_view more = {});

/// Ends the benchmark when it did not really do its work: a figure would then mean nothing.
void require(bool condition, std::string_view what);

} // namespace bench
