#pragma once

#include <string>

/// Hears from the session when the user comes and goes.
///
/// A login is told on a pool thread, again after every reconnect. The rest is told on the thread that met the event,
/// which may be the connection's sender: do not wait for a remote call there.
class LoginObserver {
public:
    virtual ~LoginObserver() = default;

    virtual void OnLogin(const std::string& /*userId*/) {}
    /// Right after OnLogin, with an empty text.
    virtual void OnLoginExtra(const std::string& /*extra*/) {}

    /// For whatever reason. The session has already forgotten the user.
    virtual void OnLogout(const std::string& /*userId*/) {}

    // After OnLogout, when it was the server's doing.
    virtual void OnTokenLoginRejected(const std::string& /*userId*/, int /*code*/) {}
    virtual void OnKickedType1(const std::string& /*inputId*/) {}
    virtual void OnKicked(const std::string& /*inputId*/, int /*type*/) {}
};
