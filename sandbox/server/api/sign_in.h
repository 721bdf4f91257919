#pragma once

#include "sandbox/server/http/http_server.h"

namespace sandbox {

struct Account;
class SmsCodes;
class World;

/// The platform's sign-in. An account's name is its mobile number. Any thread may call it.
class SignIn {
public:
    static constexpr char kPageConfig[] = "/rivivi-cgw/baas-authlink-facade/client/setting/pc/login/get";
    static constexpr char kLogin[] = "/rivivi-cgw/baas-authlink-facade/user/login";
    static constexpr char kUserInfo[] = "/rivivi-cgw/baas-authlink-facade/user/getUserInfo";
    static constexpr char kSelectOrg[] = "/rivivi-cgw/baas-authlink-facade/user/selectOrg";
    static constexpr char kPictureCode[] = "/rivivi-cgw/baas-authlink-facade/verify/general/img/code";
    static constexpr char kResetPassword[] = "/baas-login/login/forgetPassword";
    static constexpr char kChangePassword[] = "/baas-login/login/changePassword";

    /// The code of the organisation that every account has for itself. An enterprise's is its id.
    static constexpr char kPersonalOrg[] = "Jt8pUcQ2XdNk5rAvHgoLse";
    static constexpr char kWrongPassword[] = "账号或密码错误";
    static constexpr char kWrongCode[] = "验证码错误";
    /// From this many wrong passwords in a row on, an account needs a picture code.
    static constexpr int kFreeTries = 3;

    SignIn(HttpServer& http, World& world, SmsCodes& smsCodes);

    /// Both are allowed at first.
    void allowMethods(bool sms, bool password);
    void requirePictureCode(const std::string& accountName);
    /// What the picture shows that was last fetched for the account; empty when there is none.
    std::string pictureCode(const std::string& accountName);

private:
    /// What protects one account name from guessing.
    struct Guard {
        int failures = 0;
        std::string pictureCode;
    };

    HttpResponse pageConfig(const HttpRequest& request);
    HttpResponse login(const HttpRequest& request);
    HttpResponse loginByPassword(const nlohmann::json& body);
    HttpResponse loginBySms(const nlohmann::json& body);
    HttpResponse admit(const Account& account);
    HttpResponse userInfo(const HttpRequest& request);
    HttpResponse selectOrg(const HttpRequest& request);
    HttpResponse newPicture(const HttpRequest& request);
    HttpResponse resetPassword(const HttpRequest& request);
    HttpResponse changePassword(const HttpRequest& request);
    HttpResponse setPassword(Account& account, const std::string& password);
    nlohmann::json organisationsOf(const Account& account) const;

    World& world_;
    SmsCodes& smsCodes_;
    bool allowsSms_ = true;
    bool allowsPassword_ = true;
    std::map<std::string, Guard> guards_;
};

} // namespace sandbox
