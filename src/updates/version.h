#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <stdexcept>

namespace SemanticVersioning {

/// A text is no version.
class bad_format_exception : public std::runtime_error {
public:
    bad_format_exception() : std::runtime_error("Bad version format.") {}
};

/// A package's version, "major.minor.patch[-preRelease][+build]". The platform orders these as five 16-bit numbers,
/// so that, unlike in SemVer, 1.2.3-1 is newer than 1.2.3.
class Version {
public:
    /// Both throw bad_format_exception.
    explicit Version(const QString& text) { parse(text); }
    void parse(const QString& text);

    QString toString() const;

    auto operator<=>(const Version&) const = default;

private:
    // In the order of their rank.
    uint16_t major_ = 0;
    uint16_t minor_ = 0;
    uint16_t patch_ = 0;
    uint16_t preRelease_ = 0;
    uint16_t build_ = 0;
};

} // namespace SemanticVersioning
