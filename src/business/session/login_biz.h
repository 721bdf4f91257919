#pragma once

#include "base/singleton.h"
#include "business/session/identity.h"
#include "business/session/login_observer.h"

#include <QObject>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace KVNS {
struct IMLoginDeviceInfo;
}

/// The session: who is signed in, the server's clock, and the login on the server connection, which it renews after
/// every reconnect. Any thread may call it; its lock is never held across a remote call, an observer or a signal.
class CLoginBiz : public QObject, public KVNS::Singleton<CLoginBiz> {
    Q_OBJECT

public:
    using Cookies = std::map<std::string, std::string>;

    /// Starts the connection library. Nothing connects until there are credentials, or a call that needs none.
    CLoginBiz();

    // State and observers: login_biz.cpp

    /// The observer must outlive the notifications that are under way.
    void AddObserver(LoginObserver* observer);
    void RemoveObserver(LoginObserver* observer);

    std::string GetUserId() const { return read(identity_.userId); }
    std::string GetUserName() const { return read(identity_.userName); }
    std::string GetMobile() const { return read(identity_.mobile); }
    std::string GetCsrfToken() const { return read(identity_.csrfToken); }
    std::string GetDeviceId() const { return deviceId_; }
    /// Whether there is a user id, which may be the one that an earlier run stored.
    bool IsLoggedIn() const { return !GetUserId().empty(); }

    int64_t GetCurrentOrgId() const { return read(currentOrgId_); }
    /// Each once.
    std::vector<int64_t> GetOrgIds() const { return read(orgIds_); }
    void SetOrgIds(const std::vector<int64_t>& ids);
    std::vector<int64_t> activeOrgIds() const { return read(activeOrgIds_); }
    void SetActiveOrgIds(const std::vector<int64_t>& ids);

    /// Since the epoch. The local clock until a login has told the server's.
    int64_t GetServerTimeMs() const;
    void RecordActivity() { lastActivity_ = GetServerTimeMs(); }
    /// The server time of the last remote call.
    int64_t lastActivity() const { return lastActivity_; }

    /// Those of the HTTP login. They survive a logout.
    Cookies cookies() const { return read(cookies_); }
    /// Gives the header's name, or nothing, leaving `cookies` alone, when there are none.
    std::string GetCookies(Cookies& cookies) const;
    void SetCookies(const Cookies& cookies);

    // The login on the connection: connection_login.cpp

    /// Closes the connection, and points it at the current environment.
    void initServerUrl();
    /// Takes over the credentials and starts the login with them.
    bool SetLoginInfo(std::string inputId, std::string userId, std::string token, std::string businessToken,
                      std::string mobile, std::string mainAccount, int64_t timestamp);
    /// Asks for a token login, if there is a token, without waiting for it.
    bool quickLogin();
    void ShutdownConnection(bool needAutoQuickLogin);
    /// Blocks for up to ten seconds while it tells the server, and then signs out whatever that said.
    int logout(bool flag, bool withDeviceId);
    /// Signs out without telling the server.
    void OnLogout();
    /// A Lorq::ProxyKind.
    int GetProxyKind() const;
    /// Whether the token login holds on the current connection, and that link has not been found dead. Where it does
    /// not, a login follows once there is a link again, and tells the observers.
    bool hasLiveSession() const;

    // From the connection's threads, through TQ::LoginSvc.
    [[nodiscard]] bool onCheck(bool reconnect, bool needLogin);
    void onShutdown();
    void onKicked(int type);
    void SetHuaweiToken(const std::string& token);

signals:
    /// The server has ended the session or refused its token. From one of the connection's threads.
    void sigBeKicked();

private:
    /// One try at a token login.
    struct Attempt {
        Credentials credentials;
        int epoch = 0;
        int connection = 0;
    };

    template <class Value>
    Value read(const Value& member) const {
        const std::lock_guard lock(mutex_);
        return member;
    }

    std::set<LoginObserver*> CopyObservers() const { return read(observers_); }
    void NotifyObserverLogin(const std::string& userId, int epoch);
    /// With the lock held. `lastOrgId` is the user's setting, unknown when the settings are not that user's; whether
    /// the current organisation chosen must be stored there.
    [[nodiscard]] bool adoptOrganisations(const LoginStruct& result, std::optional<int64_t> lastOrgId);

    Attempt beginAttempt(int connection);
    bool logIn(const Attempt& attempt);
    int TokenLogin(const Attempt& attempt);
    KVNS::IMLoginDeviceInfo BuildDeviceInfo() const;
    void SaveLoginResult(const Attempt& attempt, const LoginStruct& result);

    const std::string clientId_;
    const std::string deviceId_;
    /// From the time since boot to the server's time.
    std::atomic<int64_t> serverTimeOffset_;
    std::atomic<int64_t> lastActivity_ = 0;

    mutable std::mutex mutex_;
    std::set<LoginObserver*> observers_;
    Identity identity_;
    Cookies cookies_;
    std::vector<int64_t> orgIds_;
    std::vector<int64_t> activeOrgIds_;
    int64_t currentOrgId_ = 0;

    /// While it is off, calls that need a login get no connection.
    bool loginWanted_ = false;
    /// The connection on which the token login succeeded.
    std::optional<int> loggedInOn_;
    bool autoQuickLogin_ = false;
    /// Advanced by a logout and by new credentials, so that a login which they overtook comes to nothing.
    int epoch_ = 0;
};
