#include "bench/support/comparison.h"

#include <QtGlobal>

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {
namespace {

double median(std::vector<double> figures) {
    std::ranges::sort(figures);
    return (figures[(figures.size() - 1) / 2] + figures[figures.size() / 2]) / 2;
}

} // namespace

int roundsOr(int usual) {
    const int asked = qEnvironmentVariableIntValue("BENCH_ROUNDS");
    return asked > 0 ? asked : usual;
}

void compare(std::string_view name, int rounds, const Round& ours, const Round& floor, std::string_view unit,
             std::string_view more) {
    std::vector<double> ourFigures;
    std::vector<double> floorFigures;
    for (int round = 0; round < rounds; ++round) {
        ourFigures.push_back(ours());
        floorFigures.push_back(floor());
    }
    report(name, std::move(ourFigures), std::move(floorFigures), unit, more);
}

void report(std::string_view name, std::vector<double> ours, std::vector<double> floor, std::string_view unit,
            std::string_view more) {
    const double ourMedian = median(std::move(ours));
    const std::string after = more.empty() ? std::string() : fmt::format(" {}", more);
    if (floor.empty()) {
        fmt::print("{} ours={:.3f}{} floor=none{}\n", name, ourMedian, unit, after);
    } else {
        const double floorMedian = median(std::move(floor));
        fmt::print("{} ours={:.3f}{} floor={:.3f}{} ratio={:.2f}{}\n", name, ourMedian, unit, floorMedian, unit,
                   ourMedian / floorMedian, after);
    }
    std::fflush(stdout);
}

void require(bool condition, std::string_view what) {
    if (!condition) {
        fmt::print(stderr, "benchmark failed: {}\n", what);
        std::_Exit(EXIT_FAILURE);
    }
}

} // namespace bench
