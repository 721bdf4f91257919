// LoginManager: the cookies that are remembered from one run to the next, and the sign-in with them.

#include "app/login/login_manager.h"
#include "app/login/login_settings.h"
#include "app/login/main_window_base.h"
#include "app/login/sealed_setting.h"
#include "base/global_config.h"
#include "base/log.h"
#include "base/qt_json.h"
#include "base/strings.h"

#include <QThreadPool>

namespace {

constexpr char kRequestId[] = "auto_login";
constexpr int kUnusableCookiesCode = -1;

bool suitsThisEdition(const LoginData& login) {
    if (!login.cookies.contains("client_type"))
        return true;
    bool isNumber = false;
    const int clientType = toQString(login.cookie("client_type")).toInt(&isNumber);
    return isNumber && clientType == KVNGlobalConfig::instance()->edition();
}

} // namespace

bool LoginManager::saveLoginCookiesToFile() {
    const std::lock_guard lock(mutex_);
    if (data_.cookies.empty())
        return false;
    QJsonObject object;
    for (const auto& [name, value] : data_.cookies)
        object[toQString(name)] = toQString(value);
    return writeSealedSetting(login_settings::kCookies, compactJson(object));
}

bool LoginManager::loadLoginCookiesFromFile(Cookies& out) {
    out.clear();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(readSealedSetting(login_settings::kCookies), &error);
    if (!document.isObject()) {
        LOG_ERROR("[Login] loadLoginCookiesFromFile parse cookies json failed: {}", error.errorString());
        return false;
    }
    const QJsonObject object = document.object();
    for (auto cookie = object.begin(); cookie != object.end(); ++cookie)
        out[cookie.key().toStdString()] = cookie->toString().toStdString();
    return !out.empty();
}

void LoginManager::startAutoLogin() {
    prepare();
    autoLoginPending_ = signedIn_ = true;
    mainWindow_ = makeMainWindow_();
    mainWindow()->setSplashTip("loading", false);
    QThreadPool::globalInstance()->start([this, attempt = beginAttempt(kRequestId, "AUTO")] { autoLogin(attempt); });
}

void LoginManager::autoLogin(Attempt attempt) {
    LoginData& login = attempt.data;
    if (Cookies remembered; loadLoginCookiesFromFile(remembered))
        login.adoptCookies(std::move(remembered));
    if (login.cookies.empty() || !suitsThisEdition(login))
        return fail(attempt, kUnusableCookiesCode, "自动登录信息无效");
    login.uid = toQString(login.cookie("userId"));
    getUserInfo(std::move(attempt));
}

void LoginManager::onAutoLoginResult(bool succeed, const QString& requestId) {
    // After a sign-out nothing is pending, and the windows may be somebody else's by now.
    if (requestId != kRequestId || !autoLoginPending_.exchange(false))
        return;

    if (!succeed) {
        signedIn_ = false;
        releaseMainWindow();
        showLoginWindow(false);
        return;
    }
    beginSignedInWork();
    if (MainWindowBase* const window = mainWindow_) {
        window->setSplashTip("您的数据正在生成中", true);
        window->initAfterLogin();
    }
}
