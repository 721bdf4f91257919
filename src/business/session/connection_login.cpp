// CLoginBiz: logging in on the server connection, staying logged in, and leaving.

#include "base/clock.h"
#include "base/log.h"
#include "base/network_manager.h"
#include "base/processes.h"
#include "base/server_url_config.h"
#include "base/strings.h"
#include "business/session/login_biz.h"
#include "net/http/proxy_manager.h"
#include "net/lorq/connect_holder.h"
#include "net/lorq/lorq_mgr.h"
#include "net/services/login.h"
#include "os/boot_clock.h"
#include "store/settings/config_biz.h"

namespace {

constexpr int kDefaultCipherMode = 3;
constexpr int kConnectionWaitMs = 500;
constexpr size_t kLoggedTokenLength = 4;
constexpr int kBannerWidth = 63;

Lorq::ConnectHolder& holder() {
    return *Lorq::ConnectHolder::instance();
}

void applyProxySettings() {
    const ProxyConfig proxy = KVNProxyManager::instance()->config();
    if (proxy.type == ProxyConfig::kNoProxy)
        holder().setProxy({}, {}, {}, {});
    else
        holder().setProxy(proxy.host, proxy.port, {}, {});
}

int ensureConnected(bool reconnect) {
    holder().connectNow(reconnect);
    return holder().getFd(Lorq::kNoConnection, kConnectionWaitMs);
}

} // namespace

void CLoginBiz::initServerUrl() {
    const ServerUrlConfig& addresses = *ServerUrlConfig::instance();
    const std::string host = addresses.get(URL_ALLOT_SERVER);
    const std::string port = addresses.get(URL_ALLOT_PORT);
    const std::string mode = addresses.copyParams().keyExchangeMode;
    holder().setCipherMode(mode.empty() ? kDefaultCipherMode : stringToInt(mode));
    holder().shutdown(Lorq::kNoConnection);
    holder().setAllotServer(host, port);
    holder().setServer(host, port);
    applyProxySettings();
    LOG_DEBUG("{0}\nallot ip addr is [{1}:{2}]\n{0}", std::string(kBannerWidth, '='), host, port);
}

bool CLoginBiz::SetLoginInfo(std::string inputId, std::string userId, std::string token, std::string businessToken,
                             std::string mobile, std::string mainAccount, int64_t timestamp) {
    // The login window may have changed them since the start.
    applyProxySettings();
    {
        const std::lock_guard lock(mutex_);
        static_cast<Credentials&>(identity_) = {
            std::move(inputId), std::move(userId),      std::move(token), std::move(businessToken),
            std::move(mobile),  std::move(mainAccount), timestamp};
        ++epoch_;
    }
    return quickLogin();
}

bool CLoginBiz::quickLogin() {
    const std::lock_guard lock(mutex_);
    LOG_WARN("do quickLogin --- uid = {}", identity_.userId);
    if (!identity_.token.empty()) {
        loginWanted_ = true;
        LorqMgr::instance()->reconnectWithLoginCheck();
    }
    return true;
}

bool CLoginBiz::onCheck(bool reconnect, bool needLogin) {
    if (needLogin && !read(loginWanted_))
        return false;
    const int connection = ensureConnected(reconnect);
    if (connection < 0)
        return false;
    if (!needLogin || (!reconnect && read(loggedInOn_) == connection))
        return true;
    LOG_DEBUG("oncheck need token login.......");
    return logIn(beginAttempt(connection));
}

bool CLoginBiz::hasLiveSession() const {
    using Health = Lorq::ConnectHolder::Health;
    const std::optional<int> connection = read(loggedInOn_);
    const Health health = holder().checkState();
    return connection && *connection == holder().getFd() && (health == Health::Alive || health == Health::Quiet);
}

CLoginBiz::Attempt CLoginBiz::beginAttempt(int connection) {
    const std::lock_guard lock(mutex_);
    loggedInOn_.reset();
    return {identity_, epoch_, connection};
}

bool CLoginBiz::logIn(const Attempt& attempt) {
    const Credentials& credentials = attempt.credentials;
    const int code = credentials.userId.empty() || credentials.token.empty() ? Lorq::kNotQueued : TokenLogin(attempt);
    if (read(epoch_) != attempt.epoch)
        return false;
    if (code == Lorq::kOk)
        return true;

    const std::string tokenStart = credentials.token.substr(0, kLoggedTokenLength);
    // A negative code is the connection's, not the server's: the next check tries again.
    if (code < 0) {
        LOG_ERROR("Loginbiz OnCheck ret: {}, uid:{}, t:{}", code, credentials.userId, tokenStart);
        return false;
    }
    OnLogout();
    for (LoginObserver* observer : CopyObservers())
        observer->OnTokenLoginRejected(credentials.userId, code);
    LOG_ERROR("Loginbiz oncheck be kicked from token login, ret: {},  uid:{}, t:{}", code, credentials.userId,
              tokenStart);
    emit sigBeKicked();
    return false;
}

int CLoginBiz::TokenLogin(const Attempt& attempt) {
    LOG_DEBUG("CLoginBiz::TokenLogin");
    const Credentials& credentials = attempt.credentials;
    // A sign-in starts the connection while it still opens its user's settings. What a login brings (the
    // organisation read from them, the observers, the server's pushes) comes after it, so the login waits; not for
    // the open of the next user, though, when this one is still leaving.
    CUserConfigBiz::instance()->waitForOpenings(credentials.userId);
    if (read(epoch_) != attempt.epoch)
        return Lorq::kNotQueued;
    LoginStruct result;
    std::string message;
    const int code = IMLoginClient::get()->uidTokenLoginAi(credentials.userId, credentials.token, credentials.timestamp,
                                                           clientId_, -1, -1, BuildDeviceInfo(), result, message);
    if (code != Lorq::kOk) {
        LOG_ERROR("tokenLogin failure, ret = {}", code);
        return code;
    }
    LOG_WARN("tokenLogin succeed, uid = {}", result.uid);
    SaveLoginResult(attempt, result);
    return code;
}

KVNS::IMLoginDeviceInfo CLoginBiz::BuildDeviceInfo() const {
    return {deviceId_, osVersionName(), static_cast<int32_t>(nowMillis())};
}

void CLoginBiz::SaveLoginResult(const Attempt& attempt, const LoginStruct& result) {
    const int64_t answeredAt = os::millisSinceBoot();
    // Outside the lock, since the next user's open may hold the settings a while. When they are another user's,
    // this user is leaving: its login neither reads nor writes them, and the current organisation stays.
    CUserConfigBiz& settings = *CUserConfigBiz::instance();
    const std::string& uid = attempt.credentials.userId;
    std::optional<int64_t> lastOrgId;
    settings.useFor(uid, [&] { lastOrgId = settings.getInt64(TQ_USER_KEY_LAST_LOGIN_ORG_ID, 0); });
    std::unique_lock lock(mutex_);
    if (epoch_ != attempt.epoch)
        return;
    identity_.adopt(result);
    const bool orgChosen = adoptOrganisations(result, lastOrgId);
    const int64_t orgId = currentOrgId_;
    autoQuickLogin_ = false;
    loggedInOn_ = attempt.connection;
    loginWanted_ = true;
    if (result.serverTime > 0)
        serverTimeOffset_ = result.serverTime - answeredAt;
    const std::string userId = identity_.userId;
    lock.unlock();
    if (orgChosen)
        settings.useFor(uid, [&] { settings.setInt64(TQ_USER_KEY_LAST_LOGIN_ORG_ID, orgId); });
    NotifyObserverLogin(userId, attempt.epoch);
}

void CLoginBiz::ShutdownConnection(bool needAutoQuickLogin) {
    LOG_ERROR("ShutdownConnection - needAutoQuickLogin = {:d}", needAutoQuickLogin);
    // Set first, since the sender thread may close the connection at once.
    if (const std::lock_guard lock(mutex_); needAutoQuickLogin)
        autoQuickLogin_ = true;
    LorqMgr::instance()->shutdown(false);
}

void CLoginBiz::onShutdown() {
    LOG_DEBUG("Login onShutdown fired");
    std::unique_lock lock(mutex_);
    LOG_ERROR("Login onShutdown fired- lastloginstatus:{:d}, needquick:{:d}", loggedInOn_.has_value(), autoQuickLogin_);
    loggedInOn_.reset();
    if (!autoQuickLogin_ || !NetworkManager::instance()->isOnline())
        return;
    autoQuickLogin_ = false;
    lock.unlock();
    quickLogin();
}

void CLoginBiz::onKicked(int type) {
    LOG_ERROR("Login onKicked fired, type={}", type);
    const std::string inputId = read(identity_.inputId);
    OnLogout();
    for (LoginObserver* observer : CopyObservers()) {
        if (type == 1)
            observer->OnKickedType1(inputId);
        else
            observer->OnKicked(inputId, type);
    }
    emit sigBeKicked();
}

void CLoginBiz::SetHuaweiToken(const std::string& token) {
    const std::lock_guard lock(mutex_);
    identity_.setHuaweiToken(token);
}

int CLoginBiz::logout(bool flag, bool withDeviceId) {
    const KVNS::LogoutInfo info{
        .account = read(identity_.inputId), .flag = flag, .deviceId = withDeviceId ? deviceId_ : std::string()};
    if (const int code = BAASLoginClient::get()->logout(info))
        LOG_ERROR("BAASLoginClient::get()->logout failed, code:({}), uid:({})", code, GetUserId());
    LOG_WARN("user logout ({})", GetUserId());
    OnLogout();
    return 0;
}

void CLoginBiz::OnLogout() {
    std::unique_lock lock(mutex_);
    const std::string userId = identity_.userId;
    LOG_DEBUG("CLoginBiz::OnLogout -uid = {}", userId);
    LOG_WARN("OnLogout, uid = {}", userId);
    LOG_DEBUG("CLoginBiz::OnLogout login token remove");
    identity_.forget();
    loggedInOn_.reset();
    loginWanted_ = false;
    autoQuickLogin_ = false;
    lastActivity_ = 0;
    ++epoch_;
    lock.unlock();

    // Only now, so that nothing can log in on a connection that this would miss.
    LorqMgr::instance()->shutdown(false);
    for (LoginObserver* observer : CopyObservers())
        observer->OnLogout(userId);
}

int CLoginBiz::GetProxyKind() const {
    return static_cast<int>(holder().proxyKind());
}
