#pragma once

// The server's side of the ciphers. It uses OpenSSL where OpenSSL has the algorithm, so that it checks the client's.

#include "net/lorq/cipher.h"
#include "sandbox/server/openssl.h"

#include <optional>

namespace sandbox {

class ServerCipher final : public Lorq::BodyCipher {
public:
    ServerCipher(std::string key, Lorq::CipherKind kind) : key_(std::move(key)), kind_(kind) {}

    int encrypt(std::string_view input, std::string& output) const override { return run(true, input, output); }
    int decrypt(std::string_view input, std::string& output) const override { return run(false, input, output); }

private:
    int run(bool encrypting, std::string_view input, std::string& output) const;

    std::string key_;
    Lorq::CipherKind kind_;
};

/// The key pair of one key-exchange mode: SM2 for 3, otherwise RSA.
class ServerKey {
public:
    /// Made once for each mode, since an RSA key takes a while.
    static const ServerKey& forMode(int mode);

    /// From a PKCS #8 key in DER; for mode 3, from the bare private number.
    ServerKey(int mode, std::string_view privateKey);

    /// Base64 of the DER SubjectPublicKeyInfo.
    std::string publicKey() const;
    std::optional<std::string> decrypt(std::string_view sealed) const;

private:
    explicit ServerKey(int mode);

    int mode_;
    OwnedKey key_;
};

} // namespace sandbox
