#pragma once

#include <memory>
#include <openssl/evp.h>
#include <stdexcept>
#include <string_view>

namespace sandbox {

template <auto kFree>
struct FreeWith {
    void operator()(auto* handle) const { kFree(handle); }
};

/// Owns an OpenSSL object.
template <class Handle, auto kFree>
using Owned = std::unique_ptr<Handle, FreeWith<kFree>>;

using OwnedKey = Owned<EVP_PKEY, EVP_PKEY_free>;

inline const unsigned char* unsignedBytes(std::string_view bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

inline unsigned char* unsignedBytes(std::string& bytes) {
    return reinterpret_cast<unsigned char*>(bytes.data());
}

} // namespace sandbox
