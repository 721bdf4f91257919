#include "net/lorq/frame_splitter.h"

#include "net/lorq/frame.h"

#include <algorithm>
#include <utility>

namespace Lorq {

PkgHandler::Piece PkgHandler::extract(std::string_view& chunk) {
    if (!readLength(chunk))
        return Piece::NeedMore;
    if (expected_ == 0) {
        // A run of heartbeats counts as one.
        chunk.remove_prefix(std::min(chunk.size(), chunk.find_first_not_of('\0')));
        *this = {};
        return Piece::Heartbeat;
    }
    if (expected_ > kMaxFrameSize)
        return Piece::HeadError;

    const std::string_view part = chunk.substr(0, expected_ - buffer_.size());
    buffer_ += part;
    chunk.remove_prefix(part.size());
    return buffer_.size() == expected_ ? Piece::Frame : checkPartialHead();
}

std::string PkgHandler::takeFrame() {
    return std::exchange(*this, {}).buffer_;
}

bool PkgHandler::readLength(std::string_view& chunk) {
    // In 32 bits the weight is 0 from the sixth group on, so that further groups add nothing.
    for (; !haveLength_ && !chunk.empty(); chunk.remove_prefix(1), groupWeight_ <<= 7) {
        const auto byte = static_cast<uint8_t>(chunk.front());
        expected_ += (byte & 0x7FU) * groupWeight_;
        haveLength_ = byte < 0x80;
    }
    return haveLength_;
}

/// With a wrong length we would wait for bytes that never come, so an unfinished frame has its head checked early.
PkgHandler::Piece PkgHandler::checkPartialHead() {
    if (headChecked_)
        return Piece::NeedMore;
    const FrameHead::Result result = FrameHead().read(buffer_, expected_);
    if (result == FrameHead::BadCheck)
        return Piece::HeadError;
    headChecked_ = result == FrameHead::Sound;
    buffer_.reserve(expected_);
    return Piece::NeedMore;
}

} // namespace Lorq
