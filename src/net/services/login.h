#pragma once

// Logging in on a connection, and out. Fields named "spare" are the server's; the client only keeps their place.

#include "net/lorq/remote_method.h"

namespace KVNS {

struct IMLoginDeviceInfo {
    std::string deviceId;
    std::string osName;
    /// The low 32 bits of the local clock, in milliseconds.
    int32_t clientTime = 0;

    static constexpr int kRequired = 3;
    static constexpr auto kFields =
        std::tuple{&IMLoginDeviceInfo::deviceId, &IMLoginDeviceInfo::osName, &IMLoginDeviceInfo::clientTime};
};

struct IdValuePair {
    int64_t id = 0;
    int32_t value = 0;

    static constexpr int kRequired = 2;
    static constexpr auto kFields = std::tuple{&IdValuePair::id, &IdValuePair::value};
};

struct LogoutInfo {
    std::string account;
    std::string clientType = "pc";
    int32_t spare = 1;
    bool flag = false;
    std::string deviceId;

    static constexpr int kRequired = 5;
    using Self = LogoutInfo;
    static constexpr auto kFields =
        std::tuple{&Self::account, &Self::clientType, &Self::spare, &Self::flag, &Self::deviceId};
};

} // namespace KVNS

/// What a token login answers. An empty text leaves the session's own value in force.
struct LoginStruct {
    std::string uid;
    std::string userName;
    /// Milliseconds since the epoch.
    int64_t serverTime = 0;
    std::vector<int64_t> orgIds;
    int64_t spare1 = 0;
    bool spare2 = false;
    std::string loginToken;
    bool spare3 = false;
    std::string businessToken;
    std::vector<int64_t> spare4;
    int32_t mobileType = 1;
    std::string areaCode;
    std::vector<KVNS::IdValuePair> spare5;
    bool spare6 = false;
    std::string csrfToken;
    bool spare7 = false;
    std::vector<int64_t> furtherOrgIds;

    static constexpr int kRequired = 10;
    using Self = LoginStruct;
    static constexpr auto kFields = std::tuple{
        &Self::uid,        &Self::userName, &Self::serverTime,    &Self::orgIds, &Self::spare1,       &Self::spare2,
        &Self::loginToken, &Self::spare3,   &Self::businessToken, &Self::spare4, &Self::mobileType,   &Self::areaCode,
        &Self::spare5,     &Self::spare6,   &Self::csrfToken,     &Self::spare7, &Self::furtherOrgIds};
};

struct IMLoginClient : Lorq::Service<IMLoginClient, "IMLogin"> {
    static constexpr Method<int(const std::string& uid, const std::string& token, int64_t tokenTime,
                                const std::string& clientVersion, int32_t spare1, int32_t spare2,
                                const KVNS::IMLoginDeviceInfo& device, LoginStruct& loginStruct, std::string& errMsg)>
        uidTokenLoginAi{"uidTokenLoginAi", {.required = 1, .autoLogin = false}};
};

struct BAASLoginClient : Lorq::Service<BAASLoginClient, "BAASLogin"> {
    static constexpr Method<int(const KVNS::LogoutInfo& info)> logout{"logout", {.timeoutMs = 10000}};
};
