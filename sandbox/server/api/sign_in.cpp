#include "sandbox/server/api/sign_in.h"

#include "sandbox/server/api/captcha_pictures.h"
#include "sandbox/server/api/sms_codes.h"
#include "sandbox/server/world/world.h"

#include <nlohmann/json.hpp>

namespace sandbox {
namespace {

using nlohmann::json;

constexpr char kAdministratorRole[] = "a0b7c1d9e3f20b6a7c5d1e9f0a3b7c2d";
constexpr int kRefused = 401;
constexpr int kLoginExpired = -702;
constexpr int kPictureCodeRequired = 62001;
constexpr int kPictureCodeLength = 4;
constexpr size_t kShortestPassword = 8;

HttpResponse loginExpired() {
    return HttpResponse::failure(kLoginExpired, "登录已失效");
}

HttpResponse passwordTooShort() {
    return HttpResponse::failure(kRefused, "密码至少8位");
}

} // namespace

SignIn::SignIn(HttpServer& http, World& world, SmsCodes& smsCodes) : world_(world), smsCodes_(smsCodes) {
    const std::pair<const char*, HttpResponse (SignIn::*)(const HttpRequest&)> endpoints[] = {
        {kPageConfig, &SignIn::pageConfig},
        {kLogin, &SignIn::login},
        {kUserInfo, &SignIn::userInfo},
        {kSelectOrg, &SignIn::selectOrg},
        {kPictureCode, &SignIn::newPicture},
        {kResetPassword, &SignIn::resetPassword},
        {kChangePassword, &SignIn::changePassword}};
    for (const auto& [path, handler] : endpoints) {
        http.route(path, [this, handler = handler](const HttpRequest& request) {
            const std::lock_guard lock(world_.mutex);
            return (this->*handler)(request);
        });
    }
    http.route("/statics/cdn/htmls/app-privacy/*",
               HttpResponse::html("<meta charset=utf-8><p>沙盒只在本机运行，退出后不保留任何数据。"));
}

void SignIn::allowMethods(bool sms, bool password) {
    const std::lock_guard lock(world_.mutex);
    allowsSms_ = sms;
    allowsPassword_ = password;
}

void SignIn::requirePictureCode(const std::string& accountName) {
    const std::lock_guard lock(world_.mutex);
    guards_[accountName].failures = kFreeTries;
}

std::string SignIn::pictureCode(const std::string& accountName) {
    const std::lock_guard lock(world_.mutex);
    return guards_[accountName].pictureCode;
}

HttpResponse SignIn::pageConfig(const HttpRequest&) {
    const json config{{"title", "Tessaline 沙盒"},
                      {"logo", ""},
                      {"loginMethods", {{"sms", allowsSms_}, {"password", allowsPassword_}}}};
    return HttpResponse::success({{"configJson", config.dump()}});
}

HttpResponse SignIn::login(const HttpRequest& request) {
    const json body = request.json();
    if (body.at("loginSrc") != "pc" || !body.at("client_type").is_string() || request.header("vorrin-version").empty())
        return HttpResponse::error(400);
    if (body.at("loginType") == "ACCOUNT_PASSWORD" && allowsPassword_)
        return loginByPassword(body);
    if (body.at("loginType") == "SMS" && allowsSms_)
        return loginBySms(body);
    return HttpResponse::failure(kRefused, "不支持该登录方式");
}

HttpResponse SignIn::loginByPassword(const json& body) {
    const std::string name = body.at("username");
    Guard& guard = guards_[name];
    if (guard.failures >= kFreeTries && (guard.pictureCode.empty() || body.value("picCode", "") != guard.pictureCode))
        return HttpResponse::failure(kPictureCodeRequired, "请输入图片中的验证码");

    const Account* account = world_.accountByMobile(name);
    if (!account || body.at("password") != account->password) {
        ++guard.failures;
        return HttpResponse::failure(kRefused, kWrongPassword);
    }
    guard = {};
    return admit(*account);
}

HttpResponse SignIn::loginBySms(const json& body) {
    const Account* account = smsCodes_.redeem(body.at("phoneNum"), body.at("smsCode"));
    return account ? admit(*account) : HttpResponse::failure(kRefused, kWrongCode);
}

HttpResponse SignIn::admit(const Account& account) {
    HttpResponse response = HttpResponse::success(json::object());
    response.setCookie("token", world_.issueToken(account.uid))
        .setCookie("uid", account.uid)
        .setCookie("timeStamp", std::to_string(world_.now()));
    if (!account.orgIds.empty())
        response.setCookie("orgId", std::to_string(account.orgIds.back()));
    return response;
}

json SignIn::organisationsOf(const Account& account) const {
    json organisations = json::array({{{"code", kPersonalOrg}, {"name", "个人版"}}});
    for (const int64_t id : account.orgIds)
        organisations.push_back({{"code", std::to_string(id)}, {"name", world_.organisations.at(id).name}});
    return organisations;
}

HttpResponse SignIn::userInfo(const HttpRequest& request) {
    const Account* account = world_.accountByToken(request.cookie("token"));
    if (!account)
        return loginExpired();
    return HttpResponse::success(
        {{"uid", account->uid},
         {"username", account->mobile},
         {"nickname", account->name},
         {"mobile", account->mobile},
         {"headimageurl", ""},
         {"roleDOS", account->isAdministrator ? json::array({{{"roleCode", kAdministratorRole}}}) : json::array()},
         {"orgRsps", organisationsOf(*account)}});
}

HttpResponse SignIn::selectOrg(const HttpRequest& request) {
    const Account* account = world_.accountByToken(request.cookie("token"));
    if (!account)
        return loginExpired();
    const json code = request.json().at("orgCode");
    for (const json& organisation : organisationsOf(*account)) {
        if (organisation["code"] == code)
            return HttpResponse::success();
    }
    return HttpResponse::failure(kRefused, "不属于该企业");
}

HttpResponse SignIn::newPicture(const HttpRequest& request) {
    std::string& code = guards_[request.json().at("username")].pictureCode;
    code = randomDigits(kPictureCodeLength);
    return HttpResponse::success(drawDigits(code));
}

HttpResponse SignIn::resetPassword(const HttpRequest& request) {
    const json body = request.json();
    const std::string password = body.at("password");
    // Judged first, so that the code is still good for a second try.
    if (password.size() < kShortestPassword)
        return passwordTooShort();
    Account* account = smsCodes_.redeem(body.at("username"), body.at("code"));
    return account ? setPassword(*account, password) : HttpResponse::failure(kRefused, kWrongCode);
}

HttpResponse SignIn::changePassword(const HttpRequest& request) {
    Account* account = world_.accountByToken(request.cookie("token"));
    if (!account)
        return loginExpired();
    const json body = request.json();
    if (body.at("username") != account->mobile || body.at("oldPassword") != account->password)
        return HttpResponse::failure(kRefused, kWrongPassword);
    const std::string password = body.at("password");
    return password.size() < kShortestPassword ? passwordTooShort() : setPassword(*account, password);
}

HttpResponse SignIn::setPassword(Account& account, const std::string& password) {
    account.password = password;
    guards_.erase(account.mobile);
    return HttpResponse::success();
}

} // namespace sandbox
