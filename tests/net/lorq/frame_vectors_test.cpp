#include "net/lorq/core_services.h"
#include "net/lorq/frame_splitter.h"
#include "net/lorq/public_key.h"
#include "sandbox/server/rpc/server_crypto.h"
#include "tests/support/wire_vectors.h"

#include <random>
#include <zlib.h>

using namespace Lorq;
using namespace test;

namespace {

/// Our own encryption to the key, opened by OpenSSL.
std::optional<std::string> roundTrip(int mode, const Json& privateKey, const Json& publicKey,
                                     const std::string& plain) {
    const PublicKeyType type = mode == 3 ? SM2 : mode == 2 ? RSA_OAEP_SHA256 : RSA_PKCS1_V15;
    std::string sealed;
    EXPECT_TRUE(PublicKeyEncryptor(type, publicKey.get<std::string>()).encrypt(plain, sealed));
    return sandbox::ServerKey(mode, fromHex(privateKey)).decrypt(sealed);
}

} // namespace

TEST(WireVectors, Frames) {
    forEachVector("frames", [](const Json& vector) {
        const auto cipher = cipherOf(vector["cipher"]);
        EXPECT_EQ(toHex(buildFrame(fromHex(vector["body_hex"]), cipher.get()).value()), vector["hex"]);
        EXPECT_EQ(toHex(unwrap(fromHex(vector["hex"]), cipher.get()).body), vector["body_hex"]);
    });
    forEachVector("frames_unwrap_only", [](const Json& vector) {
        const auto cipher = cipherOf(vector["cipher"]);
        const UnpackedFrame frame = unwrap(fromHex(vector["hex"]), cipher.get());
        EXPECT_EQ(frame.error, "");
        EXPECT_EQ(toHex(frame.body), vector["body_hex"]);
        if (vector.value("writer_compresses", false)) {
            const std::string ours = buildFrame(frame.body, cipher.get()).value();
            Unpacker head(ours);
            head.readVarint();
            head.readVarint();
            EXPECT_TRUE(head.readByte() & FrameHead::COMPRESSED);
            EXPECT_EQ(unwrap(ours, cipher.get()).body, frame.body);
        }
    });
}

TEST(WireVectors, RefusedFrames) {
    const std::map<std::string, std::string> errors{{"head_short", "error.ret=3"},
                                                    {"head_xor", "error.ret=6"},
                                                    {"decrypt", "decrypt error"},
                                                    {"sum", "checkcode error"},
                                                    {"uncompress", "uncompress data error"}};
    forEachVector("frames_refused", [&](const Json& vector) {
        EXPECT_THAT(unwrap(fromHex(vector["hex"]), cipherOf(vector["cipher"]).get()).error,
                    testing::HasSubstr(errors.at(vector["reason"])));
    });
}

TEST(WireVectors, AFrameThatFailsLeavesTheNextWhole) {
    // Each thread keeps its zlib streams from frame to frame.
    const std::string plain(2000, 'x');
    std::string noise(2000, '\0');
    std::mt19937 random(7);
    std::ranges::generate(noise, [&] { return static_cast<char>(random()); });
    forEachVector("frames_refused", [&](const Json& vector) {
        if (vector["reason"] != "uncompress")
            return;
        const auto cipher = cipherOf(vector["cipher"]);
        EXPECT_NE(unwrap(fromHex(vector["hex"]), cipher.get()).error, "");
        // Too random to shrink: its compression stops short of the end.
        EXPECT_EQ(unwrap(buildFrame(noise, cipher.get()).value(), cipher.get()).body, noise);
        EXPECT_EQ(unwrap(buildFrame(plain, cipher.get()).value(), cipher.get()).body, plain);
    });
}

TEST(WireVectors, BodiesCompressAsTheOneShotCallDoes) {
    // The stream each thread keeps must not remember an earlier body: peers may compare our frames byte for byte.
    const auto oneShot = [](const std::string& body) {
        std::string out(body.size(), '\0');
        uLongf size = out.size();
        EXPECT_EQ(::compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(body.data()),
                             body.size()),
                  Z_OK);
        return out.substr(0, size);
    };
    const auto text = [](size_t size, unsigned letters) {
        std::string body(size, '\0');
        std::mt19937 random(size);
        std::ranges::generate(body, [&] { return static_cast<char>('a' + random() % letters); });
        return body;
    };
    std::string noise = text(3000, 256);
    // Small bodies after large ones find the window full of the earlier bytes; the largest slides the window.
    for (const std::string& body : {std::string(200, 'x'), text(40000, 4), text(150, 3), text(300000, 12),
                                    text(1000, 2), std::string(128, 'y')}) {
        EXPECT_FALSE(compressBody(noise));
        const std::string packed = compressBody(body).value();
        Unpacker in(packed);
        EXPECT_EQ(in.readVarint(), body.size());
        EXPECT_EQ(packed.substr(in.position()), oneShot(body)) << body.size();
    }
}

TEST(WireVectors, Streams) {
    forEachVector("streams", [](const Json& vector) {
        PkgHandler splitter;
        Json events = Json::array();
        for (const Json& hex : vector["chunks_hex"]) {
            const std::string bytes = fromHex(hex);
            for (std::string_view chunk = bytes; !chunk.empty();) {
                const PkgHandler::Piece piece = splitter.extract(chunk);
                if (piece == PkgHandler::Piece::Frame) {
                    events.push_back({{"event", "frame"}, {"hex", toHex(splitter.takeFrame())}});
                } else if (piece == PkgHandler::Piece::Heartbeat) {
                    events.push_back({{"event", "heartbeat"}});
                } else if (piece == PkgHandler::Piece::HeadError) {
                    events.push_back({{"event", "head_error"}});
                    splitter = {};
                    chunk = {};
                }
            }
        }
        EXPECT_EQ(events, vector["events"]);
    });
}

TEST(WireVectors, SymmetricCiphers) {
    forEachVector("symmetric", [](const Json& vector) {
        const auto cipher = cipherOf(vector["cipher"]);
        std::string sealed;
        std::string plain;
        EXPECT_EQ(cipher->encrypt(fromHex(vector["plain_hex"]), sealed), 0);
        EXPECT_EQ(toHex(sealed), vector["hex"]);
        EXPECT_EQ(cipher->decrypt(sealed, plain), 0);
        EXPECT_EQ(toHex(plain), vector["plain_hex"]);
    });
    forEachVector("symmetric_errors", [](const Json& vector) {
        const auto run = vector["operation"] == "encrypt" ? cipherEncrypt : cipherDecrypt;
        const auto cipher = cipherOf(vector["cipher"]);
        std::string output = "as it was";
        EXPECT_EQ(run(fromHex(vector["hex"]), output, cipher->key, cipher->kind), vector["result"]);
        EXPECT_EQ(output, "as it was");
    });
}

TEST(WireVectors, Sm2AndSm3) {
    forEachVector("sm3_digests",
                  [](const Json& vector) { EXPECT_EQ(toHex(sm3Digest(fromHex(vector["input_hex"]))), vector["hex"]); });
    forEachVector("sm2_ciphertexts", [](const Json& vector) {
        const std::string keyInfo =
            QByteArray::fromBase64(vector["public_key"].get<std::string>().c_str()).toStdString();
        const std::string plain = fromHex(vector["plain_hex"]);
        EXPECT_EQ(toHex(sm2Encrypt(keyInfo, plain, fromHex(vector["k_hex"]))), vector["hex"]);
        EXPECT_EQ(roundTrip(3, vector["private_hex"], vector["public_key"], plain), plain);
    });
}

TEST(WireVectors, KeyExchanges) {
    forEachVector("key_exchanges", [](const Json& vector) {
        checkCall(IMCoreClient::gkey, vector["gkey"]);
        checkCall(IMCoreClient::xkey, vector["xkey"]);

        const std::string randomKey = fromHex(vector["random_key_hex"]);
        EXPECT_EQ(
            roundTrip(vector["mode_in_force"], vector["private_hex"], vector["gkey"]["answer"]["publicKey"], randomKey),
            randomKey);
        const auto session = cipherOf(vector["session"]);
        std::string sessionKey;
        EXPECT_EQ(cipherDecrypt(fromHex(vector["xkey"]["answer"].front()), sessionKey, randomKey, session->kind), 0);
        EXPECT_EQ(sessionKey, session->key);
    });
}

TEST(Frame, NeverLeavesInClearWhenTheCipherFails) {
    const SessionCipher unusable("too short", AES_BY_KEY);
    EXPECT_FALSE(buildFrame("secret", &unusable));
}

// A thread keeps its last keyed cipher: a forged frame must not spoil the next, and a new key must take effect.
TEST(Frame, ReusedCiphersFollowTheirKey) {
    for (const CipherKind kind : {AES_BY_KEY, SM4_BY_KEY}) {
        // The key comes first, then the IV, which the two share.
        const std::string iv(16, '\3');
        const size_t keySize = kind == AES_BY_KEY ? 32 : 16;
        const SessionCipher first(std::string(keySize, '\1') + iv, kind);
        const SessionCipher second(std::string(keySize, '\2') + iv, kind);
        const std::string frame = buildFrame("a small message", &first).value();
        EXPECT_EQ(buildFrame("a small message", &first), frame);

        std::string forged = frame;
        forged.back() ^= 1;
        EXPECT_FALSE(unwrap(forged, &first).error.empty());
        EXPECT_EQ(unwrap(frame, &first).body, "a small message");

        const std::string other = buildFrame("a small message", &second).value();
        EXPECT_NE(other, frame);
        EXPECT_FALSE(unwrap(other, &first).error.empty());
        EXPECT_EQ(unwrap(other, &second).body, "a small message");
    }
}
