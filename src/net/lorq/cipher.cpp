#include "net/lorq/cipher.h"

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/gcm.h>
#include <cryptopp/modes.h>
#include <cryptopp/osrng.h>
#include <cryptopp/secblock.h>
#include <cryptopp/sm4.h>

#include <optional>

namespace Lorq {
namespace {

using namespace CryptoPP;

constexpr size_t kIvSize = 16;
constexpr size_t kTagSize = 16;

enum class Direction { Encrypt, Decrypt };

const byte* bytesOf(std::string_view text) {
    return reinterpret_cast<const byte*>(text.data());
}

byte* bytesOf(std::string& text) {
    return reinterpret_cast<byte*>(text.data());
}

/// Keying GCM costs more than sealing a small frame, and a session keeps one key, so each thread keeps the cipher
/// that it keyed last for each algorithm and direction, and only starts it afresh at the IV.
template <class Mode>
Mode& keyedCipher(std::string_view key, std::string_view iv) {
    thread_local struct {
        SecByteBlock key;
        Mode cipher;
    } last;
    // An empty key is keyed again, so that it fails as it should.
    if (last.key.empty() || std::string_view(reinterpret_cast<const char*>(last.key.data()), last.key.size()) != key) {
        last.key.New(0);
        last.cipher.SetKeyWithIV(bytesOf(key), key.size(), bytesOf(iv), iv.size());
        last.key.Assign(bytesOf(key), key.size());
    } else {
        last.cipher.Resynchronize(bytesOf(iv), static_cast<int>(iv.size()));
    }
    return last.cipher;
}

template <class Algorithm>
std::optional<std::string> runGcm(Direction direction, std::string_view input, std::string_view key,
                                  std::string_view iv) {
    if (direction == Direction::Encrypt) {
        auto& gcm = keyedCipher<typename GCM<Algorithm>::Encryption>(key, iv);
        std::string sealed(input.size() + kTagSize, '\0');
        gcm.ProcessData(bytesOf(sealed), bytesOf(input), input.size());
        gcm.TruncatedFinal(bytesOf(sealed) + input.size(), kTagSize);
        return sealed;
    }
    if (input.size() < kTagSize)
        return std::nullopt;
    auto& gcm = keyedCipher<typename GCM<Algorithm>::Decryption>(key, iv);
    std::string plain(input.size() - kTagSize, '\0');
    gcm.ProcessData(bytesOf(plain), bytesOf(input), plain.size());
    if (!gcm.TruncatedVerify(bytesOf(input) + plain.size(), kTagSize))
        return std::nullopt;
    return plain;
}

template <class Mode, class... Iv>
std::string runPadded(Direction direction, std::string_view input, std::string_view key, Iv... iv) {
    std::string result;
    const auto run = [&](StreamTransformation&& cipher) {
        StringSource(bytesOf(input), input.size(), true,
                     new StreamTransformationFilter(cipher, new StringSink(result)));
    };
    if (direction == Direction::Encrypt)
        run(typename Mode::Encryption(bytesOf(key), key.size(), bytesOf(iv)...));
    else
        run(typename Mode::Decryption(bytesOf(key), key.size(), bytesOf(iv)...));
    return result;
}

int runCipher(Direction direction, std::string_view input, std::string& output, std::string_view wholeKey,
              CipherKind kind) try {
    std::string_view key;
    std::string_view iv;
    if (const int refusal = resolveCipherKind(wholeKey, kind, key, iv))
        return refusal;

    std::optional<std::string> result;
    switch (kind) {
    case AES_GCM:
        result = runGcm<AES>(direction, input, key, iv);
        break;
    case SM4_GCM:
        result = runGcm<SM4>(direction, input, key, iv);
        break;
    case AES_ECB:
        result = runPadded<ECB_Mode<AES>>(direction, input, key);
        break;
    case SM4_ECB:
        result = runPadded<ECB_Mode<SM4>>(direction, input, key);
        break;
    case AES_CBC:
        if (key.size() != 32 && key.size() != 48)
            return kBadKeyLength;
        result = runPadded<CBC_Mode<AES>>(direction, input, key.substr(0, key.size() - kIvSize),
                                          key.substr(key.size() - kIvSize));
        break;
    default:
        return kUnknownCipher;
    }
    if (!result)
        return kCipherFailed;
    output = output.empty() ? std::move(*result) : output + *result;
    return kCipherOk;
} catch (const Exception&) {
    return kCipherFailed;
}

} // namespace

int resolveCipherKind(std::string_view key, CipherKind& kind, std::string_view& keyPart, std::string_view& ivPart) {
    const auto resolve = [&](CipherKind resolved, size_t keySize) {
        kind = resolved;
        keyPart = key.substr(0, keySize);
        ivPart = key.substr(keySize, kIvSize);
        return kCipherOk;
    };
    const size_t size = key.size();
    if (kind == AES_BY_KEY)
        return size == 48 ? resolve(AES_GCM, 32) : size == 16 || size == 32 ? resolve(AES_ECB, size) : kBadKeyLength;
    if (kind == SM4_BY_KEY)
        return size >= 32 ? resolve(SM4_GCM, 16) : size == 16 ? resolve(SM4_ECB, size) : kBadKeyLength;
    return resolve(kind, size);
}

int cipherEncrypt(std::string_view input, std::string& output, std::string_view key, CipherKind kind) {
    return runCipher(Direction::Encrypt, input, output, key, kind);
}

int cipherDecrypt(std::string_view input, std::string& output, std::string_view key, CipherKind kind) {
    return runCipher(Direction::Decrypt, input, output, key, kind);
}

std::string randomBytes(size_t count) {
    std::string bytes(count, '\0');
    AutoSeededRandomPool().GenerateBlock(bytesOf(bytes), count);
    return bytes;
}

} // namespace Lorq
