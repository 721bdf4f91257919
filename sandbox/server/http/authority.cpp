#include "sandbox/server/http/authority.h"

#include "sandbox/server/openssl.h"

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <random>
#include <vector>

namespace sandbox {
namespace {

constexpr long kDaySeconds = 24 * 60 * 60;
constexpr long kValidDays = 365;

using Extensions = std::vector<std::pair<int, std::string>>;

struct Identity {
    OwnedKey key{EVP_EC_gen("P-256")};
    Owned<X509, X509_free> certificate{X509_new()};
};

void require(bool done) {
    if (!done)
        throw std::runtime_error("cannot make a certificate");
}

void addExtensions(X509* certificate, X509* issuer, const Extensions& extensions) {
    X509V3_CTX context{};
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    for (const auto& [id, value] : extensions) {
        const Owned<X509_EXTENSION, X509_EXTENSION_free> extension(
            X509V3_EXT_conf_nid(nullptr, &context, id, value.c_str()));
        require(extension && X509_add_ext(certificate, extension.get(), -1));
    }
}

/// Signed by `issuer`, or by itself when there is none.
Identity issue(const std::string& name, const Identity* issuer, const Extensions& extensions) {
    Identity identity;
    require(identity.key && identity.certificate);
    const Identity& signer = issuer ? *issuer : identity;
    X509* const certificate = identity.certificate.get();
    X509_set_version(certificate, X509_VERSION_3);
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate), std::random_device()());
    X509_gmtime_adj(X509_getm_notBefore(certificate), -kDaySeconds);
    X509_gmtime_adj(X509_getm_notAfter(certificate), kValidDays * kDaySeconds);
    X509_set_pubkey(certificate, identity.key.get());
    X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_ASC, unsignedBytes(name), -1, -1, 0);
    X509_set_issuer_name(certificate, X509_get_subject_name(signer.certificate.get()));
    addExtensions(certificate, signer.certificate.get(), extensions);
    require(X509_sign(certificate, signer.key.get(), EVP_sha256()) > 0);
    return identity;
}

const Identity& authority() {
    static const Identity identity =
        issue("Tessaline Sandbox CA", nullptr,
              {{NID_basic_constraints, "critical,CA:TRUE"}, {NID_key_usage, "critical,keyCertSign"}});
    return identity;
}

} // namespace

std::string authorityCertificate() {
    const Owned<BIO, BIO_free_all> memory(BIO_new(BIO_s_mem()));
    require(PEM_write_bio_X509(memory.get(), authority().certificate.get()));
    char* text = nullptr;
    const long size = BIO_get_mem_data(memory.get(), &text);
    return {text, static_cast<size_t>(size)};
}

void certify(SSL_CTX* context, const std::string& address) {
    const Identity server =
        issue(address, &authority(), {{NID_subject_alt_name, "IP:" + address}, {NID_ext_key_usage, "serverAuth"}});
    require(SSL_CTX_use_certificate(context, server.certificate.get()) &&
            SSL_CTX_use_PrivateKey(context, server.key.get()));
}

} // namespace sandbox
