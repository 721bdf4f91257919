#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Lorq {

/// Cuts one connection's byte stream into frames.
class PkgHandler {
public:
    enum class Piece { NeedMore, Frame, Heartbeat, HeadError };

    /// Consumes the front of `chunk`, up to the end of the next piece. After a HeadError the stream is lost.
    [[nodiscard]] Piece extract(std::string_view& chunk);
    /// After Piece::Frame: the frame without its length field.
    std::string takeFrame();
    /// Some of a frame is in, its length field at least begun, and the rest is awaited.
    bool midFrame() const { return groupWeight_ != 1; }

private:
    bool readLength(std::string_view& chunk);
    Piece checkPartialHead();

    uint32_t expected_ = 0;
    uint32_t groupWeight_ = 1;
    bool haveLength_ = false;
    bool headChecked_ = false;
    std::string buffer_;
};

} // namespace Lorq
