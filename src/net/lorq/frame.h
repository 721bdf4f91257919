#pragma once

// A frame is: length, sum of the body, flags, a reserved byte, an XOR check of these, and the body.
// The writer compresses, sums, then encrypts. A length of 0, with nothing after it, is the heartbeat.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Lorq {

class BodyCipher;

/// No frame, and no body once inflated, may be larger: a peer's word is not enough to allocate more.
inline constexpr uint32_t kMaxFrameSize = 64 * 1024 * 1024;

struct FrameHead {
    enum Flag : uint8_t { ENCRYPTED = 1, COMPRESSED = 2 };
    enum Result { Sound = 0, Incomplete = 3, BadCheck = 6 };

    /// From the length field to the check byte.
    std::string write(size_t bodyLength) const;
    /// Parses what follows a length field of the given value.
    [[nodiscard]] Result read(std::string_view bytes, uint32_t length);
    static uint8_t xorOf(std::string_view bytes);

    uint16_t sum = 0;
    uint8_t flags = 0;
    /// After read(): where the body starts.
    size_t size = 0;
};

/// The body's length, then its zlib stream; nothing when that would not be shorter.
std::optional<std::string> compressBody(std::string_view body);

/// Nothing when the cipher fails: a body never leaves in clear once there is one.
std::optional<std::string> buildFrame(std::string_view payload, const BodyCipher* cipher);

struct UnpackedFrame {
    std::string body;
    /// Why the frame must be dropped; empty for a sound one.
    std::string error;
    /// It is marked encrypted, but there is no cipher.
    bool lacksKey = false;
};

/// Takes a frame without its length field.
[[nodiscard]] UnpackedFrame unpackFrame(std::string_view frame, const BodyCipher* cipher);

} // namespace Lorq
