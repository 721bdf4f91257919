#pragma once

#include "base/seam.h"

#include <QString>

#include <functional>
#include <map>
#include <string>

/// What the levels below the login flow know of the signed-in user. Any thread may ask.
/// These defaults describe a client in which nobody is signed in.
class LoginContext : public Seam<LoginContext> {
public:
    using Cookies = std::map<std::string, std::string>;

    virtual bool isLoggedIn() const { return false; }
    virtual Cookies getCookies() const { return {}; }
    /// The user's "uid".
    virtual QString userId() const { return {}; }
    virtual QString userNickname() const { return {}; }
    /// The "code" of the selected organisation.
    virtual QString orgCode() const { return {}; }

    /// Runs the task once the session has taken over the latest sign-in, or given it up, which the main window does
    /// not wait for; at once when no hand-over is under way. The task may run on a worker, and should only post its
    /// work on.
    virtual void afterHandOver(std::function<void()> task) { task(); }

    /// Every cookie as it stands, written "name=value" and followed by the terminator.
    std::string cookieText(std::string_view terminator = "; ") const {
        std::string text;
        for (const auto& [name, value] : getCookies())
            text.append(name).append("=").append(value).append(terminator);
        return text;
    }

    /// Shown a response of the platform's, signs the user out if it says that the login has expired.
    virtual void onRequestFailed(const std::string& /*response*/, const QString& /*url*/) {}
};
