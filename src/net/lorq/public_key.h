#pragma once

#include <string>
#include <string_view>

namespace Lorq {

enum PublicKeyType : int { RSA_PKCS1_V15 = 1, RSA_OAEP_SHA256, SM2 };

/// Encrypts a short secret for the server.
class PublicKeyEncryptor {
public:
    /// The key is Base64 of a DER SubjectPublicKeyInfo.
    PublicKeyEncryptor(PublicKeyType type, std::string_view keyText);

    /// Appends to `output`. False when the key cannot be loaded or does not suit the type.
    [[nodiscard]] bool encrypt(std::string_view plain, std::string& output) const;

private:
    PublicKeyType type_;
    std::string keyInfo_;
};

/// SM2 encryption with the given ephemeral number (big-endian), which must be secret and used once. The result is
/// C1, C2, C3: the order of the scheme's first publication, which the server reads. Throws CryptoPP::Exception.
std::string sm2Encrypt(std::string_view keyInfo, std::string_view plain, std::string_view ephemeral);

std::string sm3Digest(std::string_view bytes);

} // namespace Lorq
