#include "app/login/account_requests.h"

#include "app/login/login_manager.h"
#include "app/login/six_digit_code_input.h"
#include "app/login/slider_captcha.h"
#include "base/global_config.h"
#include "net/http/api_request.h"
#include "widgets/placement.h"

namespace {

struct Endpoint {
    const char* path;
    const char* successTip;
    bool needsLogin = false;
};

constexpr Endpoint kSendCode{"baas-login/login/sendSmsCode", "验证码发送成功！"};
constexpr Endpoint kResetPassword{"baas-login/login/forgetPassword", "密码重置成功"};
constexpr Endpoint kChangePassword{"baas-login/login/changePassword", "密码修改成功", true};

void post(QObject* owner, const Endpoint& endpoint, const QJsonObject& body, TipCallback answered) {
    auto* request = new KVNCommonApiRequest(endpoint.path, owner);
    request->parameters = body;
    request->withoutCookies = !endpoint.needsLogin;
    request->start(owner, [endpoint, answered = std::move(answered)](bool succeed, const QString& message, auto&) {
        answered(succeed, succeed ? endpoint.successTip : message);
    });
}

} // namespace

void requestSmsCode(QWidget* owner, const QWidget* window, const QString& phone, const SmsCodeCallbacks& callbacks) {
    if (QString problem; !checkMobileNumber(phone, problem))
        return callbacks.showTip(false, problem);

    auto* captcha = new sliderverify1(owner);
    QObject::connect(captcha, &sliderverify1::signalCaptPass, owner, [=](const QString& validateCode) {
        if (callbacks.passed)
            callbacks.passed();
        post(owner, kSendCode, {{"account", phone}, {"validateCode", validateCode}},
             [callbacks](bool sent, const QString& tip) {
                 callbacks.showTip(sent, tip);
                 callbacks.answered(sent, tip);
             });
    });
    captcha->refreshCaptcha();
    captcha->move(ui::centeredIn(window->geometry(), captcha->size()));
    captcha->show();
}

void requestPasswordReset(QObject* owner, const QString& phone, const QString& code, const QString& password,
                          TipCallback answered) {
    post(owner, kResetPassword, {{"username", phone}, {"code", code}, {"password", password}}, std::move(answered));
}

void requestPasswordChange(QObject* owner, const QString& oldPassword, const QString& password, TipCallback answered) {
    post(owner, kChangePassword,
         {{"username", LoginManager::instance()->getUserName()}, {"oldPassword", oldPassword}, {"password", password}},
         std::move(answered));
}

QString smsCodeProblem(const QString& phone, const QString& code) {
    QString problem;
    if (checkMobileNumber(phone, problem) && code.size() != KVNSixDigitCodeInput::kLength)
        problem = "请输入6位验证码";
    return problem;
}
