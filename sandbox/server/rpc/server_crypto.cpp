#include "sandbox/server/rpc/server_crypto.h"

#include "base/strings.h"

#include <map>
#include <mutex>
#include <openssl/rsa.h>
#include <openssl/x509.h>

using namespace std::string_literals;

namespace sandbox {
namespace {

constexpr int kSm2Mode = 3;
constexpr int kOaepMode = 2;
constexpr int kTagSize = 16;
constexpr size_t kSm2FieldSize = 32;

const EVP_CIPHER* algorithmOf(Lorq::CipherKind kind, size_t keySize) {
    if (kind == Lorq::AES_ECB)
        return keySize == 16 ? EVP_aes_128_ecb() : EVP_aes_256_ecb();
    return kind == Lorq::AES_GCM ? EVP_aes_256_gcm() : EVP_sm4_ecb();
}

std::string der(char tag, const std::string& content) {
    const std::string length(1, static_cast<char>(content.size()));
    return tag + (content.size() < 0x80 ? length : '\x81' + length) + content;
}

std::string derInteger(std::string_view magnitude) {
    magnitude.remove_prefix(std::min(magnitude.find_first_not_of('\0'), magnitude.size() - 1));
    return der(0x02, (magnitude.front() < 0 ? "\0"s : ""s).append(magnitude));
}

/// The client sends 04, x, y, the masked text and the hash; OpenSSL wants a sequence of x, y, hash and text.
std::string repackSm2(std::string_view sealed) {
    if (sealed.size() <= 1 + 3 * kSm2FieldSize || sealed.front() != 0x04)
        return {};
    const std::string_view rest = sealed.substr(1 + 2 * kSm2FieldSize);
    const size_t textSize = rest.size() - kSm2FieldSize;
    return der(0x30, derInteger(sealed.substr(1, kSm2FieldSize)) +
                         derInteger(sealed.substr(1 + kSm2FieldSize, kSm2FieldSize)) +
                         der(0x04, std::string(rest.substr(textSize))) +
                         der(0x04, std::string(rest.substr(0, textSize))));
}

std::string sm2KeyInfo(std::string_view number) {
    const std::string algorithm =
        der(0x06, "\x2a\x86\x48\xce\x3d\x02\x01") + der(0x06, "\x2a\x81\x1c\xcf\x55\x01\x82\x2d");
    const std::string key = der(0x30, der(0x02, "\x01") + der(0x04, std::string(number)));
    return der(0x30, der(0x02, "\0"s) + der(0x30, algorithm) + der(0x04, key));
}

} // namespace

int ServerCipher::run(bool encrypting, std::string_view input, std::string& output) const {
    Lorq::CipherKind kind = kind_;
    std::string_view key;
    std::string_view iv;
    if (const int refusal = Lorq::resolveCipherKind(key_, kind, key, iv))
        return refusal;
    // OpenSSL 3.0 has no SM4-GCM.
    if (kind == Lorq::SM4_GCM)
        return (encrypting ? Lorq::cipherEncrypt : Lorq::cipherDecrypt)(input, output, key_, kind_);

    const bool gcm = kind == Lorq::AES_GCM;
    const Owned<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free> context(EVP_CIPHER_CTX_new());
    EVP_CipherInit(context.get(), algorithmOf(kind, key.size()), nullptr, nullptr, encrypting);
    if (gcm)
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr);
    EVP_CipherInit(context.get(), nullptr, unsignedBytes(key), gcm ? unsignedBytes(iv) : nullptr, encrypting);

    std::string tag(gcm && encrypting ? kTagSize : 0, '\0');
    if (gcm && !encrypting) {
        if (input.size() < kTagSize)
            return Lorq::kCipherFailed;
        std::string expected(input.substr(input.size() - kTagSize));
        input.remove_suffix(kTagSize);
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, expected.data());
    }

    std::string result(input.size() + EVP_MAX_BLOCK_LENGTH, '\0');
    int size = 0;
    int lastSize = 0;
    if (!EVP_CipherUpdate(context.get(), unsignedBytes(result), &size, unsignedBytes(input),
                          static_cast<int>(input.size())) ||
        !EVP_CipherFinal_ex(context.get(), unsignedBytes(result) + size, &lastSize))
        return Lorq::kCipherFailed;
    if (!tag.empty())
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data());
    output.append(result, 0, size + lastSize).append(tag);
    return Lorq::kCipherOk;
}

const ServerKey& ServerKey::forMode(int mode) {
    static std::mutex mutex;
    static auto& keys = *new std::map<int, ServerKey>;
    const std::lock_guard lock(mutex);
    if (!keys.contains(mode))
        keys.emplace(mode, ServerKey(mode));
    return keys.at(mode);
}

ServerKey::ServerKey(int mode)
    : mode_(mode), key_(mode == kSm2Mode ? EVP_PKEY_Q_keygen(nullptr, nullptr, "SM2") : EVP_RSA_gen(2048)) {}

ServerKey::ServerKey(int mode, std::string_view privateKey) : mode_(mode) {
    const std::string info = mode == kSm2Mode ? sm2KeyInfo(privateKey) : std::string(privateKey);
    const unsigned char* bytes = unsignedBytes(info);
    key_.reset(d2i_AutoPrivateKey(nullptr, &bytes, static_cast<long>(info.size())));
    if (!key_)
        throw std::invalid_argument("not a private key");
}

std::string ServerKey::publicKey() const {
    std::string info(i2d_PUBKEY(key_.get(), nullptr), '\0');
    unsigned char* end = unsignedBytes(info);
    i2d_PUBKEY(key_.get(), &end);
    return base64EncodeStd(info);
}

std::optional<std::string> ServerKey::decrypt(std::string_view sealed) const {
    const Owned<EVP_PKEY_CTX, EVP_PKEY_CTX_free> context(EVP_PKEY_CTX_new(key_.get(), nullptr));
    EVP_PKEY_decrypt_init(context.get());
    if (mode_ == kOaepMode) {
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_OAEP_PADDING);
        EVP_PKEY_CTX_set_rsa_oaep_md(context.get(), EVP_sha256());
    }
    const std::string input = mode_ == kSm2Mode ? repackSm2(sealed) : std::string(sealed);
    std::string plain(input.size(), '\0');
    size_t size = plain.size();
    if (EVP_PKEY_decrypt(context.get(), unsignedBytes(plain), &size, unsignedBytes(input), input.size()) <= 0)
        return std::nullopt;
    return plain.substr(0, size);
}

} // namespace sandbox
