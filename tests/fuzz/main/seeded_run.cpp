// The short run that the tests make of a fuzz target: each seed as it is, then mutations of them, from one fixed random
// seed, so that a failure comes back on every run. Files named on the command line are run instead, which replays
// what libFuzzer has found.
//
//     fuzz_frames [--runs=10000] [input ...]

#include "tests/fuzz/fuzz.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>

namespace {

constexpr int kDefaultRuns = 10000;
constexpr std::string_view kRuns = "--runs=";
constexpr uint64_t kRandomSeed = 20261228;
constexpr int kMaxSteps = 4;
constexpr size_t kMaxInsertion = 16;
constexpr char kFailedInput[] = "fuzz-failure.bin";
// Where lengths, counts and tags change their meaning.
constexpr std::array<uint8_t, 12> kTellingBytes = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05,
                                                   0x07, 0x08, 0x7F, 0x80, 0xFE, 0xFF};

class Mutator {
public:
    explicit Mutator(std::vector<std::string> seeds) : seeds_(std::move(seeds)) {}

    /// A seed or the last mutation, changed in one to four places.
    std::string next() {
        std::string input = last_.empty() || below(2) == 0 ? seeds_[below(seeds_.size())] : last_;
        for (int steps = 1 + static_cast<int>(below(kMaxSteps)); steps > 0; --steps)
            change(input);
        return last_ = input;
    }

private:
    size_t below(size_t bound) { return bound == 0 ? 0 : random_() % bound; }

    void change(std::string& input) {
        const size_t at = below(input.size() + 1);
        switch (below(7)) {
        case 0:
            if (at < input.size())
                input[at] = static_cast<char>(input[at] ^ (1U << below(8)));
            break;
        case 1:
            if (at < input.size())
                input[at] = static_cast<char>(kTellingBytes[below(kTellingBytes.size())]);
            break;
        case 2:
            for (size_t count = 1 + below(kMaxInsertion); count > 0; --count)
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), static_cast<char>(below(256)));
            break;
        case 3:
            input.erase(at, 1 + below(kMaxInsertion));
            break;
        case 4:
            input.insert(at, input.substr(below(input.size() + 1), 1 + below(kMaxInsertion * 4)));
            break;
        case 5: {
            // Splices in the tail of another seed, which keeps its structure.
            const std::string& other = seeds_[below(seeds_.size())];
            input = input.substr(0, at) + other.substr(below(other.size() + 1));
            break;
        }
        default:
            input.resize(at);
        }
    }

    const std::vector<std::string> seeds_;
    std::mt19937_64 random_{kRandomSeed};
    std::string last_;
};

std::string_view current;

/// Keeps the input that has failed, for a replay. Only what a signal handler may call.
void keepFailedInput(int signal) {
    const int file = ::open(kFailedInput, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0 && ::write(file, current.data(), current.size()) >= 0)
        ::write(STDERR_FILENO, "the failed input is in fuzz-failure.bin\n", 40);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void runOne(std::string_view input) {
    current = input;
    fuzz::run(input);
}

std::string readInput(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        fuzz::fail("an input cannot be read");
    return {std::istreambuf_iterator<char>(file), {}};
}

} // namespace

int main(int argc, char** argv) {
    // For the targets' Qt classes, and to find the test data beside the program.
    const QCoreApplication application(argc, argv);
    fuzz::dropDebugMessages();
    if (fuzz::writeSeedsIfAsked(argc, argv))
        return EXIT_SUCCESS;
    int runs = kDefaultRuns;
    std::vector<const char*> inputs;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument(argv[index]);
        if (argument.starts_with(kRuns))
            runs = std::stoi(std::string(argument.substr(kRuns.size())));
        else
            inputs.push_back(argv[index]);
    }
    for (const char* path : inputs)
        fuzz::run(readInput(path));
    for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE})
        std::signal(signal, keepFailedInput);
    if (!inputs.empty())
        return EXIT_SUCCESS;

    const std::vector<std::string> seeds = fuzz::seeds();
    fuzz::require(!seeds.empty(), "the target has seeds");
    for (const std::string& seed : seeds)
        runOne(seed);
    Mutator mutator(seeds);
    for (int run = 0; run < runs; ++run)
        runOne(mutator.next());
    std::printf("%zu seeds and %d mutations\n", seeds.size(), runs);
    return EXIT_SUCCESS;
}
