#pragma once

#include "base/login_context.h"
#include "sandbox/server/sandbox.h"
#include "sandbox/server/world/generator.h"

namespace test {

/// A sandbox that is this process's environment, and the login flow's part in signing in to it.
/// It has to be made before anything reads the configuration, so there is one in a process at most.
///
///     test::Platform platform;
///     CContactsBiz::instance(); // Observers come before the login that they are to hear of.
///     platform.signIn(sandbox::kEmployee);
class Platform : public sandbox::Sandbox, private LoginContext {
public:
    explicit Platform(const sandbox::RpcServer::Options& options = {});
    ~Platform() override;

    /// Waits until the server has accepted the token; throws when it does not. The observers may still be at work.
    void signIn(const std::string& uid = sandbox::kEmployee);
    /// Only hands the session a new token and its cookies.
    void beginSignIn(const std::string& uid = sandbox::kEmployee);
    /// Returns when the observers have been told.
    void signOut();

private:
    bool isLoggedIn() const override;
    Cookies getCookies() const override;
};

} // namespace test
