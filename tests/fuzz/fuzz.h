#pragma once

// A fuzz target: a function over bytes from outside that checks what must hold whatever they are. Each program in
// this folder has one, and either the short seeded run that ctest makes or, built for libFuzzer, libFuzzer's main.

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

/// One input. A broken invariant calls fail().
void run(std::string_view input);

/// Real inputs to start from: what our own writers make, and the wire vectors.
std::vector<std::string> seeds();

/// Aborts, so that either driver keeps the input that did it.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
}

inline void require(bool holds, const char* what) {
    if (!holds)
        fail(what);
}

/// Splits an input into parts, each but the last led by two bytes (big-endian) that give its length; the last takes
/// the rest.
/// So one input can carry several files, or a text beside a page, and mutations still move every part.
std::vector<std::string_view> splitParts(std::string_view input, size_t count);
/// What splitParts reads back as these parts.
std::string joinParts(const std::vector<std::string>& parts);

/// The cases of one group of the wire vectors in tests/data.
nlohmann::json wireVectorCases(const char* group);
/// A vector's bytes, from hex or from a list of hex pieces, which are joined.
std::string bytesOf(const nlohmann::json& hex);
/// One field of each case of a group, as bytes; cases without it are left out.
std::vector<std::string> wireVectors(const char* group, const char* field);

/// For both drivers: the targets' debug lines, thousands a second, would only hide a failure.
void dropDebugMessages();

/// For both drivers: with the argument "--write-seeds=<folder>", writes each seed there as a file and returns true.
bool writeSeedsIfAsked(int argc, char** argv);

} // namespace fuzz
