#pragma once

#include <openssl/types.h>
#include <string>

namespace sandbox {

/// The certificate, in PEM form, of the authority that this process makes on first use.
std::string authorityCertificate();

/// Gives the context a new key, and a certificate from that authority for one IP address.
void certify(SSL_CTX* context, const std::string& address);

} // namespace sandbox
