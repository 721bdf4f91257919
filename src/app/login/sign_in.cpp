// LoginManager: the requests of a sign-in, and the choice of the organisation. They block, and so run on workers.

#include "app/login/login_manager.h"
#include "app/login/login_settings.h"
#include "base/files.h"
#include "base/global_config.h"
#include "base/log.h"
#include "base/qt_json.h"
#include "base/user_paths.h"
#include "business/message/message_biz.h"
#include "business/session/login_biz.h"
#include "net/http/api_request.h"
#include "net/http/http_request.h"
#include "store/database/database_manager.h"
#include "store/settings/config_biz.h"
#include "store/tables/database_files.h"
#include "web/bridge/browser_cookies.h"

#include <QThreadPool>

namespace {

constexpr char kLoginApi[] = "rivivi-cgw/baas-authlink-facade/user/login";
constexpr char kUserInfoApi[] = "rivivi-cgw/baas-authlink-facade/user/getUserInfo";
constexpr char kSelectOrgApi[] = "rivivi-cgw/baas-authlink-facade/user/selectOrg";
constexpr int kLoginTimeoutSeconds = 600;

constexpr int kSuccessCode = 200;
constexpr int kNoAnswerCode = 0;
constexpr char kTryAgainLater[] = "请求失败, 请稍后再试";

KVNGlobalConfig& config() {
    return *KVNGlobalConfig::instance();
}

/// The envelope of an answer. A request that failed leaves it empty.
struct Answer {
    explicit Answer(const QJsonObject& object)
        : success(object["success"].toBool()), code(object["code"].toInt()), message(object["msg"].toString()),
          data(object["data"]) {}

    bool success;
    int code;
    QString message;
    QJsonValue data;
};

/// A POST of the parameters, or a GET when there are none.
Answer ask(const char* path, const LoginData& login, const QJsonObject& parameters = {}) {
    KVNCommonApiRequest request(path);
    request.usePost = !parameters.isEmpty();
    request.parameters = parameters;
    request.useOwnCookies = true;
    request.ownCookies = login.cookies;
    return Answer(request.run());
}

Answer requestSelection(const LoginData& login, const QString& orgCode) {
    Answer answer = ask(kSelectOrgApi, login, {{"orgCode", orgCode}});
    if (answer.code == kSuccessCode)
        LOG_INFO("[Login] user/selectOrg completed, uid is {}, login type: {}", login.uid, orgCode);
    else
        LOG_WARN("[Login] user/selectOrg failed, uid is {}, err_msg is: {}, login type: {}", login.uid, answer.message,
                 orgCode);
    return answer;
}

} // namespace

void LoginManager::passwordLogin(const QString& req_seq_id, const QString& account, const QString& password,
                                 const QString& pic_code) {
    QJsonObject body{{"loginType", "ACCOUNT_PASSWORD"}, {"username", account}, {"password", password}};
    if (!pic_code.isEmpty())
        body["picCode"] = pic_code;
    userLoginWithBody(req_seq_id, body);
}

void LoginManager::smsLogin(const QString& req_seq_id, const QString& phone, const QString& sms_code) {
    userLoginWithBody(req_seq_id, {{"loginType", "SMS"}, {"phoneNum", phone}, {"smsCode", sms_code}});
}

void LoginManager::userLoginWithBody(const QString& req_seq_id, QJsonObject body) {
    prepare();
    body["loginSrc"] = "pc";
    body["remember"] = true;
    body["client_type"] = QString::number(config().edition());
    const Attempt attempt = beginAttempt(req_seq_id, body["loginType"].toString());
    QThreadPool::globalInstance()->start([this, attempt, body] { logIn(attempt, body); });
}

LoginManager::Attempt LoginManager::beginAttempt(const QString& requestId, const QString& loginType) {
    const std::lock_guard lock(mutex_);
    return {.requestId = requestId, .loginType = loginType, .epoch = ++epoch_};
}

bool LoginManager::publish(const Attempt& attempt) {
    const std::lock_guard lock(mutex_);
    if (!isCurrent(attempt.epoch))
        return false;
    data_ = attempt.data;
    return true;
}

void LoginManager::fail(const Attempt& attempt, int code, const QString& message) {
    if (const std::lock_guard lock(mutex_); isCurrent(attempt.epoch))
        clearLoginInfo();
    emit sigLoginResult(false, attempt.requestId, code, message);
}

void LoginManager::logIn(Attempt attempt, const QJsonObject& body) {
    LOG_INFO("[Login] user login start....");
    const http::Fields headers{{"content-type", "application/json"},
                               {"vorrin-version", config().app().version.toStdString()},
                               {"vorrin-os", "WINDOWS"}};
    KVNHttpRequest request;
    if (!request.SyncSendRequest(config().getFullUrl(kLoginApi).toStdString(), true, {}, headers,
                                 compactJson(body).toStdString(), kLoginTimeoutSeconds)) {
        LOG_ERROR("[Login] login req failure, ret = {}, login type: {}", request.lastResult(), attempt.loginType);
        return fail(attempt, kNoAnswerCode, kTryAgainLater);
    }

    const Answer answer(parseObject(QByteArray::fromStdString(request.responseText())));
    if (!answer.success) {
        LOG_ERROR("[Login] pwd login req failed, ret = {}", request.responseText());
        return fail(attempt, answer.code,
                    answer.message.isEmpty() ? "登录失败: 请输入正确的用户名和密码" : answer.message);
    }
    if (answer.data.isUndefined()) {
        LOG_ERROR("[Login] login failed: {}, login type: {}, no data field.", answer.message, attempt.loginType);
        return fail(attempt, answer.code, answer.message);
    }
    attempt.data.adoptCookies(request.GetResponseCookies());
    getUserInfo(std::move(attempt));
}

void LoginManager::getUserInfo(Attempt attempt) {
    if (!publish(attempt))
        return fail(attempt, kNoAnswerCode, kTryAgainLater);

    const Answer answer = ask(kUserInfoApi, attempt.data);
    if (!answer.success) {
        LOG_ERROR("[Login] login failed, get user info failed: {}, login type: {}", answer.message, attempt.loginType);
        return fail(attempt, answer.code, answer.message);
    }
    attempt.data.adoptUser(answer.data.toObject(), config().edition());
    // The uid names the user's folders.
    if (!isPathComponent(attempt.data.uid)) {
        LOG_ERROR("[Login] login failed, unusable uid, login type: {}", attempt.loginType);
        return fail(attempt, kNoAnswerCode, kTryAgainLater);
    }

    QString message;
    std::optional<PendingCookies> cookies;
    const int code = selectOrg(attempt, answer.data.toObject(), message, cookies);
    const auto waitForCookies = [&] {
        if (cookies)
            cookies->wait();
    };
    if (code != kSuccessCode) {
        waitForCookies();
        return fail(attempt, code, message);
    }
    handOverToSession(attempt);
    // The answer opens the main page, whose first requests need the selection in the browser.
    waitForCookies();
    // A sign-out runs on the GUI thread, which has stored the cookies by now: none can slip in unseen before this.
    if (!isCurrent(attempt.epoch))
        return fail(attempt, kNoAnswerCode, kTryAgainLater);

    LOG_WARN("[Login] login succeed, uid is {}, login type: {}", attempt.data.uid, attempt.loginType);
    emit sigLoginResult(true, attempt.requestId, answer.code, message);
}

int LoginManager::selectOrg(Attempt& attempt, const QJsonObject& user_data, QString& msg,
                            std::optional<PendingCookies>& cookies) {
    LoginData& login = attempt.data;
    login.chooseOrg(user_data, config().lastTenantValue(login.uid));
    if (!publish(attempt)) {
        msg = kTryAgainLater;
        return kNoAnswerCode;
    }
    config().setLastTenantInfo(login.uid, login.orgCode);

    const Answer answer = requestSelection(login, login.orgCode);
    cookies = giveCookiesToBrowser(attempt);
    msg = answer.message;
    return answer.code;
}

void LoginManager::handOverToSession(const Attempt& attempt) {
    if (!isCurrent(attempt.epoch))
        return;
    const std::string uid = attempt.data.uid.toStdString();
    // The user's paths before the main window, which names its files by them.
    UserPathHelper::instance()->setUser(uid, -1);
    // Beside the browser's storing of the cookies, and while the main window opens: the calls of its page wait until
    // the last part of the hand-over lets the gate go. The settings' open is marked as coming before the window
    // exists, so that what the window leaves until the open waits for it.
    QThreadPool::globalInstance()->start(
        [this, attempt, opening = std::make_shared<CUserConfigBiz::Opening>(*CUserConfigBiz::instance(), uid),
         handingOver = std::make_shared<HandOverGate::Hold>(handOver_)]() mutable {
            applyLoginToSession(attempt, handingOver);
            opening.reset();
            handingOver.reset();
            if (const std::lock_guard lock(mutex_); isCurrent(attempt.epoch))
                saveLoginCookiesToFile();
        });
}

void LoginManager::applyLoginToSession(const Attempt& attempt, const std::shared_ptr<HandOverGate::Hold>& handingOver) {
    const LoginData& login = attempt.data;
    const std::string uid = login.uid.toStdString();
    if (!isCurrent(attempt.epoch))
        return;
    CUserConfigBiz& settings = *CUserConfigBiz::instance();
    // The open takes a key derivation. Meanwhile the connection is made and its keys exchanged; its login waits for
    // the open, since what a login brings reads these settings. An account without an enterprise has no session.
    if (!login.noEnterprise) {
        QThreadPool::globalInstance()->start([this, attempt, handingOver] { startSession(attempt); });
        // The message file's open goes on beside too: the binding of its tables finds it open, or waits for it.
        QThreadPool::globalInstance()->start([key = UserPathHelper::instance()->userKey(uid)] {
            KVNPlatform::KVNDatabaseManager::GetInstance().GetDatabase(key, KVNDB::kMessagesFile);
        });
    }
    // A sign-out and the next sign-in can come before this open's turn, and their open must stay the last.
    settings.openForUser(uid, [this, epoch = attempt.epoch] { return isCurrent(epoch); });
}

void LoginManager::startSession(const Attempt& attempt) {
    // After any sign-out under way, so that the sign-out cannot end this session's login.
    const std::lock_guard lock(sessionMutex_);
    if (!isCurrent(attempt.epoch))
        return;
    const LoginData& login = attempt.data;
    const std::string uid = login.uid.toStdString();
    const std::string account = login.userName.toStdString();
    CLoginBiz::instance()->SetCookies(login.cookies);
    CLoginBiz::instance()->SetLoginInfo(account, uid, login.cookie("token"), {}, login.mobile.toStdString(), account,
                                        login.numericCookie("timeStamp"));
    // Without waiting for the connection's login, which may take long on a poor network.
    if (!CIMMessageBiz::instance()->bindUser(uid))
        LOG_WARN("[Login] the session changed user during the hand-over");
}

void LoginManager::switchOrg(const QString& req_seq_id, int org_type) {
    const std::lock_guard lock(mutex_);
    QThreadPool::globalInstance()->start([=, this, attempt = Attempt{.epoch = epoch_, .data = data_}] {
        const std::optional<QString> error = changeOrg(attempt, org_type);
        QMetaObject::invokeMethod(
            this, [=, this] { emit sigUserTypeChanged(!error, org_type, req_seq_id, error.value_or(QString())); });
    });
}

std::optional<QString> LoginManager::changeOrg(Attempt attempt, int orgType) {
    LoginData& login = attempt.data;
    if (orgType == LoginData::kEnterprise && login.noEnterprise)
        return "当前账号无企业版";
    if (!login.orgs.contains(orgType))
        return "对应的企业不存在";

    const Answer answer = requestSelection(login, login.orgs[orgType]["code"].toString());
    if (answer.code != kSuccessCode)
        return answer.message;

    login.enterOrg(orgType);
    {
        const std::lock_guard lock(mutex_);
        if (!publish(attempt))
            return kTryAgainLater;
        config().setLastTenantInfo(login.uid, login.orgCode);
        saveLoginCookiesToFile();
    }
    giveCookiesToBrowser(attempt).wait();
    return std::nullopt;
}

PendingCookies LoginManager::giveCookiesToBrowser(const Attempt& attempt) {
    // A sign-out runs on the GUI thread, so the check there cannot be overtaken by one.
    return sendGlobalCookiesForMainDomain(config().baseUrl().toStdString(), attempt.data.cookies,
                                          [this, epoch = attempt.epoch] { return isCurrent(epoch); });
}

void LoginManager::clearLoginInfo() {
    const std::lock_guard lock(mutex_);
    ++epoch_;
    data_ = {.orgType = data_.orgType};
    config().removeSetting(login_settings::kCookies);
}
