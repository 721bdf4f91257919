#include "net/lorq/frame.h"

#include "net/lorq/cipher.h"
#include "net/lorq/pack.h"

#include <limits>
#include <numeric>
#include <optional>
#include <zlib.h>

namespace Lorq {
namespace {

constexpr size_t kCompressionThreshold = 128;
// Flags, the reserved byte and the check byte.
constexpr size_t kFixedHeadSize = 3;
// Servers may declare a little less than they send.
constexpr size_t kInflateSlack = 100;

std::string varint(uint64_t value) {
    std::string bytes;
    Packer(bytes).writeVarint(value);
    return bytes;
}

uint16_t sumOf(std::string_view body) {
    return static_cast<uint16_t>(std::accumulate(
        body.begin(), body.end(), 0U, [](unsigned sum, char byte) { return sum + static_cast<uint8_t>(byte); }));
}

const Bytef* zlibBytes(std::string_view bytes) {
    return reinterpret_cast<const Bytef*>(bytes.data());
}

/// A zlib stream that each thread sets up once and resets for every body. Setting one up takes a quarter of a MiB for
/// compressing and 40 KiB for inflating, which almost every frame would otherwise take from the heap and give back.
template <int (*Init)(z_streamp), int (*Reset)(z_streamp), int (*End)(z_streamp)>
class ReusedStream {
public:
    ReusedStream() = default;
    ~ReusedStream() {
        if (ready_)
            End(&stream_);
    }
    ReusedStream(const ReusedStream&) = delete;
    ReusedStream& operator=(const ReusedStream&) = delete;

    /// Null when the stream cannot be used. A set-up that failed, for want of memory, is tried again on the next body,
    /// so that it costs one frame its compression and not the thread all of them.
    z_streamp reset(std::string_view in, Bytef* out, size_t capacity) {
        // zlib counts in 32 bits: a larger body would be cut short, so it goes without.
        if (in.size() > std::numeric_limits<uInt>::max() || capacity > std::numeric_limits<uInt>::max())
            return nullptr;
        if (!ready_)
            ready_ = Init(&stream_) == Z_OK;
        if (!ready_ || Reset(&stream_) != Z_OK)
            return nullptr;
        stream_.next_in = const_cast<Bytef*>(zlibBytes(in));
        stream_.avail_in = static_cast<uInt>(in.size());
        stream_.next_out = out;
        stream_.avail_out = static_cast<uInt>(capacity);
        return &stream_;
    }

private:
    z_stream stream_{};
    bool ready_ = false;
};

// zlib's set-ups are macros that pass its version.
int deflateSetUp(z_streamp stream) {
    return deflateInit(stream, Z_DEFAULT_COMPRESSION);
}

int inflateSetUp(z_streamp stream) {
    return inflateInit(stream);
}

/// The size of the whole result, once the input has ended within the capacity.
std::optional<size_t> finish(z_streamp stream, int (*step)(z_streamp, int)) {
    if (stream == nullptr || step(stream, Z_FINISH) != Z_STREAM_END)
        return std::nullopt;
    return stream->total_out;
}

std::optional<size_t> deflateInto(std::string_view in, Bytef* out, size_t capacity) {
    thread_local ReusedStream<deflateSetUp, deflateReset, deflateEnd> deflater;
    return finish(deflater.reset(in, out, capacity), deflate);
}

std::optional<size_t> inflateInto(std::string_view in, Bytef* out, size_t capacity) {
    thread_local ReusedStream<inflateSetUp, inflateReset, inflateEnd> inflater;
    return finish(inflater.reset(in, out, capacity), inflate);
}

bool inflateBody(std::string& body) try {
    Unpacker in(body);
    const uint32_t declared = in.readCount();
    if (declared > kMaxFrameSize)
        return false;
    std::string inflated(declared + kInflateSlack, '\0');
    const auto size = inflateInto(std::string_view(body).substr(in.position(), in.remaining()),
                                  reinterpret_cast<Bytef*>(inflated.data()), inflated.size());
    if (!size)
        return false;
    inflated.resize(*size);
    body = std::move(inflated);
    return true;
} catch (PACKRETCODE) {
    return false;
}

} // namespace

std::string FrameHead::write(size_t bodyLength) const {
    const std::string sumField = varint(sum);
    std::string head = varint(bodyLength + sumField.size() + kFixedHeadSize) + sumField;
    head += {static_cast<char>(flags), '\0'};
    return head + static_cast<char>(xorOf(head));
}

FrameHead::Result FrameHead::read(std::string_view bytes, uint32_t length) try {
    Unpacker in(bytes);
    sum = static_cast<uint16_t>(in.readVarint());
    flags = in.readByte();
    in.readByte();
    in.readByte();
    size = in.position();
    return xorOf(bytes.substr(0, size)) == xorOf(varint(length)) ? Sound : BadCheck;
} catch (PACKRETCODE) {
    return Incomplete;
}

uint8_t FrameHead::xorOf(std::string_view bytes) {
    return static_cast<uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0, std::bit_xor()));
}

std::optional<std::string> compressBody(std::string_view body) {
    std::string packed = varint(body.size());
    const size_t start = packed.size();
    packed.resize(start + body.size());
    const auto size = deflateInto(body, reinterpret_cast<Bytef*>(&packed[start]), body.size());
    if (!size || start + *size >= body.size())
        return std::nullopt;
    packed.resize(start + *size);
    return packed;
}

std::optional<std::string> buildFrame(std::string_view payload, const BodyCipher* cipher) {
    if (payload.empty())
        return varint(0);

    FrameHead head;
    std::string_view body = payload;
    const auto compressed = payload.size() >= kCompressionThreshold ? compressBody(payload) : std::nullopt;
    if (compressed) {
        body = *compressed;
        head.flags |= FrameHead::COMPRESSED;
    }
    head.sum = sumOf(body);

    std::string encrypted;
    if (cipher) {
        if (cipher->encrypt(body, encrypted) != kCipherOk)
            return std::nullopt;
        body = encrypted;
        head.flags |= FrameHead::ENCRYPTED;
    }
    return head.write(body.size()).append(body);
}

UnpackedFrame unpackFrame(std::string_view frame, const BodyCipher* cipher) {
    FrameHead head;
    if (const int result = head.read(frame, static_cast<uint32_t>(frame.size())))
        return {.error = "reveived an invalid package, unpack head error.ret=" + std::to_string(result)};
    frame.remove_prefix(head.size);

    const bool encrypted = head.flags & FrameHead::ENCRYPTED;
    UnpackedFrame unpacked{.lacksKey = encrypted && !cipher};
    if (!encrypted || !cipher)
        unpacked.body = frame;
    else if (cipher->decrypt(frame, unpacked.body) != kCipherOk)
        return {.error = "reveived an invalid package, decrypt error."};

    if (sumOf(unpacked.body) != head.sum)
        unpacked.error = "reveived an invalid package, checkcode error.";
    else if ((head.flags & FrameHead::COMPRESSED) && !inflateBody(unpacked.body))
        unpacked.error = "uncompress data error.";
    return unpacked;
}

} // namespace Lorq
