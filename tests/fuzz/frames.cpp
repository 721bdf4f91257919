// The connection's byte stream: the splitter cuts it into frames, each frame is checked, decrypted and inflated.
// Input: a byte that picks the session cipher (none, or one from the vectors), then the stream.

#include "tests/fuzz/fuzz.h"

#include "net/lorq/cipher.h"
#include "net/lorq/frame.h"
#include "net/lorq/frame_splitter.h"

#include <memory>
#include <optional>

using Lorq::PkgHandler;

namespace {

constexpr size_t kLargestChunk = 7;

struct Split {
    std::vector<std::string> frames;
    PkgHandler::Piece last = PkgHandler::Piece::NeedMore;
};

const std::vector<Lorq::SessionCipher>& ciphers() {
    static const std::vector<Lorq::SessionCipher> all = [] {
        std::vector<Lorq::SessionCipher> found;
        for (const nlohmann::json& vector : fuzz::wireVectorCases("frames")) {
            const nlohmann::json& cipher = vector.at("cipher");
            if (!cipher.is_null())
                found.emplace_back(fuzz::bytesOf(cipher.at("key_hex")), cipher.at("kind").get<Lorq::CipherKind>());
        }
        return found;
    }();
    return all;
}

/// Each chunk as the socket could deliver it, up to the first broken head.
Split split(std::string_view stream, size_t chunkSize) {
    Split result;
    PkgHandler splitter;
    size_t given = 0;
    for (size_t position = 0; position < stream.size(); position += chunkSize) {
        std::string_view chunk = stream.substr(position, chunkSize);
        given += chunk.size();
        while (!chunk.empty()) {
            const size_t before = chunk.size();
            result.last = splitter.extract(chunk);
            fuzz::require(chunk.size() <= before, "the splitter does not give back more than it got");
            if (result.last == PkgHandler::Piece::HeadError)
                return result;
            if (result.last == PkgHandler::Piece::Frame)
                result.frames.push_back(splitter.takeFrame());
        }
    }
    size_t taken = 0;
    for (const std::string& frame : result.frames)
        taken += frame.size();
    fuzz::require(taken <= given, "frames hold no more bytes than the stream");
    return result;
}

void checkFrame(const std::string& frame, const Lorq::BodyCipher* cipher) {
    fuzz::require(frame.size() <= Lorq::kMaxFrameSize, "no frame is larger than the limit");
    const Lorq::UnpackedFrame unpacked = Lorq::unpackFrame(frame, cipher);
    if (!unpacked.error.empty() || unpacked.lacksKey || unpacked.body.empty())
        return;
    fuzz::require(unpacked.body.size() <= Lorq::kMaxFrameSize + 100, "an inflated body keeps to the limit");
    // What we read, we can send again, and the peer reads the same.
    const std::optional<std::string> rebuilt = Lorq::buildFrame(unpacked.body, cipher);
    fuzz::require(rebuilt.has_value(), "a body that was read can be framed");
    std::string_view again = *rebuilt;
    PkgHandler splitter;
    fuzz::require(splitter.extract(again) == PkgHandler::Piece::Frame && again.empty(), "a rebuilt frame splits whole");
    const Lorq::UnpackedFrame reread = Lorq::unpackFrame(splitter.takeFrame(), cipher);
    fuzz::require(reread.error.empty() && reread.body == unpacked.body, "a rebuilt frame reads back the same");
}

} // namespace

void fuzz::run(std::string_view input) {
    if (input.empty())
        return;
    const size_t choice = static_cast<uint8_t>(input.front()) % (ciphers().size() + 1);
    const Lorq::BodyCipher* cipher = choice == 0 ? nullptr : &ciphers()[choice - 1];
    const std::string_view stream = input.substr(1);

    const Split whole = split(stream, stream.size() + 1);
    const Split pieces = split(stream, 1 + stream.size() % kLargestChunk);
    // In small pieces the splitter checks a head before the frame is complete, and may stop earlier.
    require(pieces.frames.size() <= whole.frames.size(), "pieces give no more frames than the whole");
    for (size_t index = 0; index < pieces.frames.size(); ++index)
        require(pieces.frames[index] == whole.frames[index], "pieces give the same frames as the whole");
    if (pieces.last != PkgHandler::Piece::HeadError) {
        require(pieces.frames.size() == whole.frames.size(), "without a broken head, pieces give every frame");
    } else if (pieces.frames.size() < whole.frames.size()) {
        const std::string& refused = whole.frames[pieces.frames.size()];
        require(Lorq::unpackFrame(refused, nullptr).error.starts_with("reveived an invalid package, unpack head"),
                "a head refused early is refused whole");
    }
    for (const std::string& frame : whole.frames)
        checkFrame(frame, cipher);
}

std::vector<std::string> fuzz::seeds() {
    std::vector<std::string> seeds;
    for (const nlohmann::json& vector : wireVectorCases("frames")) {
        size_t choice = 0;
        const nlohmann::json& cipher = vector.at("cipher");
        for (size_t index = 0; !cipher.is_null() && index < ciphers().size(); ++index) {
            if (ciphers()[index].key == bytesOf(cipher.at("key_hex")))
                choice = index + 1;
        }
        seeds.push_back(static_cast<char>(choice) + bytesOf(vector.at("hex")));
    }
    for (const char* group : {"frames_refused", "frames_unwrap_only"}) {
        for (const std::string& stream : wireVectors(group, "hex"))
            seeds.push_back('\0' + stream);
    }
    for (const std::string& stream : wireVectors("streams", "chunks_hex"))
        seeds.push_back('\0' + stream);
    return seeds;
}
