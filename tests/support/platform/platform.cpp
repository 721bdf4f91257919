#include "tests/support/platform/platform.h"

#include "base/global_config.h"
#include "base/user_paths.h"
#include "business/session/login_biz.h"
#include "store/settings/config_biz.h"
#include "tests/support/app_file.h"
#include "tests/support/platform/start_session.h"
#include "tests/support/wait.h"

namespace test {
namespace {

class LoginCounter : public LoginObserver, public KVNS::Singleton<LoginCounter> {
public:
    LoginCounter() { CLoginBiz::instance()->AddObserver(this); }
    void OnLogin(const std::string&) override { ++count; }

    std::atomic<int> count = 0;
};

} // namespace

void startSession(const std::string& uid, const std::string& mobile, const std::string& token, int64_t now) {
    // The session comes first, since it starts by going back to the last run's user.
    CLoginBiz& session = *CLoginBiz::instance();
    UserPathHelper::instance()->setUser(uid, -1);
    CUserConfigBiz::instance()->openForUser(uid);
    session.SetCookies({{"token", token}, {"timeStamp", std::to_string(now)}});
    session.SetLoginInfo(mobile, uid, token, {}, mobile, mobile, now);
}

Platform::Platform(const sandbox::RpcServer::Options& options) : Sandbox(options) {
    configureClient(KVNGlobalConfig::appDirPath());
    startPlatformServices();
    if (KVNGlobalConfig::instance()->baseUrl().toStdString() != http().url())
        throw std::logic_error("the configuration was read before the platform started");
    CGlobalConfigBiz::instance()->open();
    LoginContext::install(this);
}

Platform::~Platform() {
    LoginContext::install(nullptr);
}

void Platform::signIn(const std::string& uid) {
    const std::atomic<int>& logins = LoginCounter::instance()->count;
    const int before = logins;
    beginSignIn(uid);
    if (!waitFor([&] { return logins > before; }))
        throw std::runtime_error("cannot sign in as " + uid);
}

void Platform::beginSignIn(const std::string& uid) {
    const std::string mobile = world()->accounts.at(uid).mobile;
    const std::string token = world()->issueToken(uid);
    const int64_t now = world()->now();
    startSession(uid, mobile, token, now);
}

void Platform::signOut() {
    CLoginBiz::instance()->logout(false, false);
}

bool Platform::isLoggedIn() const {
    return CLoginBiz::instance()->IsLoggedIn();
}

LoginContext::Cookies Platform::getCookies() const {
    return CLoginBiz::instance()->cookies();
}

} // namespace test
