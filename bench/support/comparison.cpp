#include "bench/support/comparison.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {
namespace {

double median(std::vector<double> figures) {
    std::ranges::sort(figures);
    return (figures[(figures.size() - 1) / 2] + figures[figures.size() / 2]) / 2;
}

} // namespace

void compare(std::string_view name, int rounds, const Round& ours, const Round& floor, std::string_view unit) {
    std::vector<double> ourFigures;
    std::vector<double> floorFigures;
    for (int round = 0; round < rounds; ++round) {
        ourFigures.push_back(ours());
        floorFigures.push_back(floor());
    }
    const double ourMedian = median(ourFigures);
    const double floorMedian = median(floorFigures);
    fmt::print("{} ours={:.3f}{} floor={:.3f}{} ratio={:.2f}\n", name, ourMedian, unit, floorMedian, unit,
               ourMedian / floorMedian);
    std::fflush(stdout);
}

void require(bool condition, std::string_view what) {
    if (!condition) {
        fmt::print(stderr, "benchmark failed: {}\n", what);
        std::_Exit(EXIT_FAILURE);
    }
}

} // namespace bench
