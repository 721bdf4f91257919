#include "base/message_framing.h"

#include <climits>

namespace {

constexpr int kMaxPrefixBytes = 5;
constexpr int kBitsPerByte = 7;
constexpr unsigned kMoreBytes = 0x80;

} // namespace

QByteArray frameMessage(const QByteArray& payload) {
    QByteArray frame;
    auto length = static_cast<unsigned>(payload.size());
    for (; length >= kMoreBytes; length >>= kBitsPerByte)
        frame += static_cast<char>(length | kMoreBytes);
    return frame.append(static_cast<char>(length)).append(payload);
}

void MessageReader::append(const QByteArray& bytes) {
    buffer_.remove(0, consumed_).append(bytes);
    consumed_ = 0;
}

std::optional<QByteArray> MessageReader::take() {
    qint64 length = 0;
    int position = consumed_;
    for (int index = 0;; ++index) {
        if (position == buffer_.size())
            return std::nullopt;
        const auto byte = static_cast<unsigned char>(buffer_.at(position++));
        length |= static_cast<qint64>(byte & ~kMoreBytes) << (index * kBitsPerByte);
        const bool more = byte & kMoreBytes;
        broken_ = length > INT_MAX || (more && index + 1 == kMaxPrefixBytes);
        if (broken_)
            return std::nullopt;
        if (!more)
            break;
    }
    if (length > buffer_.size() - position)
        return std::nullopt;
    consumed_ = position + static_cast<int>(length);
    return buffer_.mid(position, static_cast<int>(length));
}
