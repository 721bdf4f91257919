#pragma once

#include <cstdint>
#include <string>

struct LoginStruct;

/// What the HTTP login hands over for the login on the connection.
struct Credentials {
    std::string inputId;
    std::string userId;
    std::string token;
    std::string businessToken;
    std::string mobile;
    std::string mainAccount;
    int64_t timestamp = 0;
};

/// Who is signed in, and the copy of it in the global settings that outlives the process.
struct Identity : Credentials {
    std::string tenant;
    std::string userName;
    std::string huaweiToken;
    std::string areaCode;
    std::string csrfToken;
    int32_t mobileType = 0;

    static Identity load();

    /// Takes over and stores what a token login has answered. What it left empty stays as it is.
    void adopt(const LoginStruct& result);
    void setHuaweiToken(const std::string& value);
    /// For a logout: the tokens also leave the settings, while the names stay there for the next login.
    void forget();
};

/// The machine's unique id or, where it has none, one that is made once and stored.
std::string deviceIdentifier();
