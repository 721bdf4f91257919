#include "web/engine/certificates.h"

#include <QFile>
#include <QSslCertificate>

#include <openssl/x509v3.h>

namespace engine {
namespace {

template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;
using Certificates = STACK_OF(X509);

/// Null when one of them cannot be read.
Owned<Certificates> decode(const QList<QSslCertificate>& chain) {
    Owned<Certificates> decoded(sk_X509_new_null(), [](Certificates* all) { sk_X509_pop_free(all, X509_free); });
    for (const QSslCertificate& certificate : chain) {
        const QByteArray der = certificate.toDer();
        const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
        X509* const one = d2i_X509(nullptr, &bytes, der.size());
        if (!one || !sk_X509_push(decoded.get(), one)) {
            decoded.reset();
            break;
        }
    }
    return decoded;
}

bool expectServer(X509_VERIFY_PARAM* rules, const QByteArray& host) {
    return X509_VERIFY_PARAM_set_purpose(rules, X509_PURPOSE_SSL_SERVER) &&
           (X509_VERIFY_PARAM_set1_ip_asc(rules, host.constData()) ||
            X509_VERIFY_PARAM_set1_host(rules, host.constData(), 0));
}

} // namespace

bool isVouchedFor(const QList<QSslCertificate>& chain, const QString& host, const QString& caFile) {
    if (chain.isEmpty() || host.isEmpty() || caFile.isEmpty())
        return false;
    const Owned<Certificates> offered = decode(chain);
    const Owned<X509_STORE> authorities(X509_STORE_new(), X509_STORE_free);
    const Owned<X509_STORE_CTX> check(X509_STORE_CTX_new(), X509_STORE_CTX_free);
    return offered && X509_STORE_load_file(authorities.get(), QFile::encodeName(caFile).constData()) &&
           X509_STORE_CTX_init(check.get(), authorities.get(), sk_X509_value(offered.get(), 0), offered.get()) &&
           expectServer(X509_STORE_CTX_get0_param(check.get()), host.toUtf8()) && X509_verify_cert(check.get()) == 1;
}

} // namespace engine
