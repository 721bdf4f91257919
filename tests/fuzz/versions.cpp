// The versions that a resource package's manifest and the update server give, which decide what is installed.
// Input: the installed version as a part (see splitParts), then the offered one.

#include "tests/fuzz/fuzz.h"

#include "updates/version.h"

#include <optional>

using SemanticVersioning::Version;

namespace {

/// What cannot be read throws only the format error, which the callers catch.
std::optional<Version> read(std::string_view text) {
    try {
        return Version(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    } catch (const SemanticVersioning::bad_format_exception&) {
        return std::nullopt;
    }
}

} // namespace

void fuzz::run(std::string_view input) {
    const std::vector<std::string_view> parts = splitParts(input, 2);
    const std::optional<Version> installed = read(parts[0]);
    const std::optional<Version> offered = read(parts[1]);
    for (const std::optional<Version>& version : {installed, offered}) {
        if (version)
            require(Version(version->toString()) == *version, "a version writes back as itself");
    }
    if (installed && offered)
        require((*installed < *offered) + (*installed == *offered) + (*installed > *offered) == 1,
                "two versions are in exactly one order");
}

std::vector<std::string> fuzz::seeds() {
    const std::vector<std::string> texts = {
        "1.2.3",  "1.2.3-1", "1.2.3+4", "1.2.3-1+4", "0.0.0",          "65535.65535.65535",
        "v1.2.3", "1.2",     "1..3",    "1.2.3-",    "1.2.3-rc.1+a.b", ""};
    std::vector<std::string> seeds;
    for (size_t index = 0; index < texts.size(); ++index)
        seeds.push_back(joinParts({texts[index], texts[(index + 1) % texts.size()]}));
    return seeds;
}
