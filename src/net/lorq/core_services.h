#pragma once

// The services that set a connection up. They are called before there is a login, or even a cipher.

#include "net/lorq/remote_method.h"

struct IMAllotClient : Lorq::Service<IMAllotClient, "IMAllot"> {
    /// Answers "host:port" texts, the preferred one first.
    static constexpr Method<int(const std::string& account, int32_t version, std::vector<std::string>& servers)>
        getLoginServer{"getLoginServer", {.autoLogin = false}};
};

struct IMCoreClient : Lorq::Service<IMCoreClient, "IMCore"> {
    static constexpr Method<int(int32_t version, std::string& publicKey, Lorq::Defaulted<int32_t, 1>& mode)> gkey{
        "gkey", {.always = 0, .required = 1, .autoLogin = false}};
    static constexpr Method<int(const Lorq::Bytes& sealedKey, int32_t mode, Lorq::Bytes& sealedSessionKey)> xkey{
        "xkey", {.always = 1, .autoLogin = false}};

    // The same two under their long names.
    static constexpr decltype(gkey) getPublicKey{"getPublicKey", gkey.rules};
    static constexpr decltype(xkey) exchangeKey{"exchangeKey", xkey.rules};
};
