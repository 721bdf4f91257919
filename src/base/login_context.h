#pragma once

#include "base/seam.h"

#include <QString>

#include <map>
#include <string>

/// What the levels below the login flow know of the signed-in user. Any thread may ask.
/// These defaults describe a client in which nobody is signed in.
class LoginContext : public Seam<LoginContext> {
public:
    using Cookies = std::map<std::string, std::string>;

    virtual bool isLoggedIn() const { return false; }
    virtual Cookies getCookies() const { return {}; }

    /// Shown a response of the platform's, signs the user out if it says that the login has expired.
    virtual void onRequestFailed(const std::string& /*response*/, const QString& /*url*/) {}
};
