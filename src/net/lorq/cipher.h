#pragma once

#include <string>
#include <string_view>

namespace Lorq {

/// The BY_KEY kinds choose GCM or ECB from the key's length; a GCM or CBC key carries its IV as 16 further bytes.
enum CipherKind : int { AES_BY_KEY = 1, AES_GCM, AES_ECB, AES_CBC, SM4_BY_KEY, SM4_GCM, SM4_ECB };

inline constexpr int kCipherOk = 0;
inline constexpr int kBadKeyLength = 1;
inline constexpr int kUnknownCipher = 2;
inline constexpr int kCipherFailed = -1;

/// Turns a BY_KEY kind into a definite one, and splits the key.
[[nodiscard]] int resolveCipherKind(std::string_view key, CipherKind& kind, std::string_view& keyPart,
                                    std::string_view& ivPart);

// These append to `output`, and leave it as it was on any failure. GCM adds a 16-byte tag; the others pad by PKCS #7.
[[nodiscard]] int cipherEncrypt(std::string_view input, std::string& output, std::string_view key, CipherKind kind);
[[nodiscard]] int cipherDecrypt(std::string_view input, std::string& output, std::string_view key, CipherKind kind);

std::string randomBytes(size_t count);

/// Protects frame bodies. Both operations return kCipherOk on success.
class BodyCipher {
public:
    [[nodiscard]] virtual int encrypt(std::string_view input, std::string& output) const = 0;
    [[nodiscard]] virtual int decrypt(std::string_view input, std::string& output) const = 0;

protected:
    ~BodyCipher() = default;
};

/// The outcome of a key exchange.
struct SessionCipher final : BodyCipher {
    SessionCipher(std::string key, CipherKind kind) : key(std::move(key)), kind(kind) {}

    int encrypt(std::string_view input, std::string& output) const override {
        return cipherEncrypt(input, output, key, kind);
    }
    int decrypt(std::string_view input, std::string& output) const override {
        return cipherDecrypt(input, output, key, kind);
    }

    std::string key;
    CipherKind kind;
};

} // namespace Lorq
