#pragma once

#include "app/login/login_data.h"
#include "base/hand_over_gate.h"
#include "base/shell_actions.h"
#include "base/singleton.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class KVNUniversalLoginForm;
class MainWindowBase;
class PendingCookies;

/// Signs the user in and out, keeps the login for the rest of the program, and owns the current top-level window: the
/// login window, and then the main window. Any thread may read the login; the rest is for the GUI thread.
///
/// Start-up makes it, which installs it as LoginContext and ShellActions, and then calls `setMainWindowFactory`,
/// `setPreparation` and `start`. The installation's settings may still be loading then: a read of one before the
/// preparation would make the login window wait for them.
class LoginManager : public QObject, public LoginContext, public ShellActions, public KVNS::Singleton<LoginManager> {
    Q_OBJECT

public:
    /// Makes a main window without a parent.
    using MainWindowFactory = std::function<MainWindowBase*()>;

    LoginManager();

    // The start and the login's data: login_manager.cpp

    void setMainWindowFactory(MainWindowFactory factory) { makeMainWindow_ = std::move(factory); }
    /// What signing in needs and the login window does not. It runs once on the GUI thread: after the login window's
    /// first paint, or before a sign-in, whichever comes first. `start` leaves the session alone until then.
    void setPreparation(std::function<void()> prepare) { prepare_ = std::move(prepare); }
    /// Signs in with the remembered cookies, or else shows the login window.
    void start();
    void showLoginWindow(bool expired);

    /// Also while the automatic sign-in is pending.
    bool isLoggedIn() const override { return signedIn_; }
    bool isAutoLoginPending() const { return autoLoginPending_; }
    /// Null when there is none.
    MainWindowBase* mainWindow() const { return mainWindow_; }

    Cookies getCookies() const override { return read(data_.cookies); }
    QString getUid() const { return read(data_.uid); }
    QString getUserName() const { return read(data_.userName); }
    QString getNickName() const { return read(data_.nickName); }
    QString getMobile() const { return read(data_.mobile); }
    QString getHeadImageUrl() const { return read(data_.headImageUrl); }
    bool isAdmin() const { return read(data_.isAdmin); }
    bool isSiteRole() const { return read(data_.isSiteRole); }
    /// A LoginData::OrgType.
    int getOrgType() const { return read(data_.orgType); }
    QString getOrgCode() const { return read(data_.orgCode); }
    QString getOrgName() const { return read(data_.orgName); }
    bool hasNoEnterprise() const { return read(data_.noEnterprise); }
    /// 0 when the platform has named none.
    qint64 currentOrgId() const { return read(data_).numericCookie("orgId"); }

    // Signing in: sign_in.cpp. Each request ends with one signal that carries its identifier. One that a later request
    // or a sign-out overtakes fails, and changes nothing from then on.

    void passwordLogin(const QString& req_seq_id, const QString& account, const QString& password,
                       const QString& pic_code);
    void smsLogin(const QString& req_seq_id, const QString& phone, const QString& sms_code);
    void switchOrg(const QString& req_seq_id, int org_type);

    // Signing out: sign_out.cpp

    /// With `expired` the login window tells the user why it is back.
    void logout(bool expired);
    void onRequestFailed(const std::string& response, const QString& url) override;
    /// Ends the program, which `main` then starts again with these arguments.
    void quitAndRestart(const QStringList& arguments);
    /// As the first argument, it has the next start clear the browser's cache before anything else.
    static constexpr char kCleanCacheSwitch[] = "--clean-cache";
    /// Nothing unless a restart was asked for.
    const std::optional<QStringList>& restartArguments() const { return restartArguments_; }
    void reconnect();

    // Requests to the windows, which do nothing without their window: window_requests.cpp

    QWidget* currentWindow() const override;
    QWidget* mainWidget() const override;
    void activateWindow() override;
    void HideMainView() override;
    void openUrlInMainWindow(const QString& url);
    void openChargePage() override;
    void showSettings();
    void checkUserGuide() override;
    void switchMainTab(const QString& param);
    bool isMainWindowActive() const;

public slots:
    void onOnlineState(bool state);
    void onSystemWakeup();
    void onShowMainView() override;
    void onQuitApp(bool restart_app = false);
    void onKicked() override;
    /// Hands over to the main window, or ends the program when the user closed the login window without signing in.
    void slotUILoginResult(bool login_succeed);
    void flashStatusBarIcon(bool flash);

signals:
    /// From a worker.
    void sigLoginResult(bool succeed, QString req_seq_id, int code, QString err_msg);
    void sigUserTypeChanged(bool succeed, int user_type, QString req_seq_id, QString err_msg);
    void sigBeKicked();

private:
    /// One sign-in, which works on data of its own and publishes it for as long as it is the latest.
    struct Attempt {
        QString requestId;
        QString loginType;
        int epoch = 0;
        LoginData data;
    };

    template <class Value>
    Value read(const Value& member) const {
        const std::lock_guard lock(mutex_);
        return member;
    }

    // The names under which the lower levels ask.
    QString userId() const override { return getUid(); }
    QString userNickname() const override { return getNickName(); }
    QString orgCode() const override { return getOrgCode(); }
    void afterHandOver(std::function<void()> task) override { handOver_.whenOpen(std::move(task)); }
    void openLinkInMainWindow(const QString& link) override { openUrlInMainWindow(link); }
    bool isMainWindowActiveApp() const override { return isMainWindowActive(); }
    void showSettingsForm() override { showSettings(); }
    void switchTab(const QString& params) override { switchMainTab(params); }
    void copyPictureToClipboard(const QString& path) override;

    void initConnections();
    void onLoginResult(bool succeed, const QString& requestId);
    /// When the login window closes after its sign-in has succeeded.
    void handOverFromLoginWindow();
    void prepare();
    /// What both ways in start once the user is signed in.
    void beginSignedInWork();
    void releaseMainWindow();

    Attempt beginAttempt(const QString& requestId, const QString& loginType);
    bool isCurrent(int epoch) const { return read(epoch_) == epoch; }
    [[nodiscard]] bool publish(const Attempt& attempt);
    void fail(const Attempt& attempt, int code, const QString& message);
    void userLoginWithBody(const QString& req_seq_id, QJsonObject body);
    void logIn(Attempt attempt, const QJsonObject& body);
    void getUserInfo(Attempt attempt);
    /// Sets `cookies` to the selection's on their way into the browser, once it has asked for the selection.
    int selectOrg(Attempt& attempt, const QJsonObject& user_data, QString& msg, std::optional<PendingCookies>& cookies);
    /// Starts the session's taking over of the login on a worker, and shuts the gate for as long as that goes on.
    void handOverToSession(const Attempt& attempt);
    /// Opens the user's settings, and starts the session's login beside that on another worker, which keeps the
    /// gate shut too.
    void applyLoginToSession(const Attempt& attempt, const std::shared_ptr<HandOverGate::Hold>& handingOver);
    /// Gives the login to the session, which starts the connection's login.
    void startSession(const Attempt& attempt);
    /// Gives the reason for a failure.
    std::optional<QString> changeOrg(Attempt attempt, int orgType);
    /// Unless the attempt has been overtaken by the time the browser would get them.
    [[nodiscard]] PendingCookies giveCookiesToBrowser(const Attempt& attempt);
    /// Also overtakes whatever is under way.
    void clearLoginInfo();

    // auto_login.cpp
    void startAutoLogin();
    void autoLogin(Attempt attempt);
    void onAutoLoginResult(bool succeed, const QString& requestId);
    bool saveLoginCookiesToFile();
    static bool loadLoginCookiesFromFile(Cookies& out);

    MainWindowFactory makeMainWindow_;
    std::function<void()> prepare_;
    bool prepared_ = false;
    std::atomic<MainWindowBase*> mainWindow_ = nullptr;
    KVNUniversalLoginForm* loginWindow_ = nullptr;
    std::atomic<bool> signedIn_ = false;
    std::atomic<bool> autoLoginPending_ = false;
    std::optional<QStringList> restartArguments_;

    /// Shut while the session takes a sign-in over, which the answer does not wait for.
    HandOverGate handOver_;
    /// Keeps a hand-over to the session and a slow sign-out from it apart. Only workers take it, and before `mutex_`.
    std::mutex sessionMutex_;

    /// Guards what follows. It is never held across a request or a signal.
    mutable std::recursive_mutex mutex_;
    LoginData data_;
    /// Advanced by every sign-in, and whenever the login is cleared.
    int epoch_ = 0;
};
