#include "app/login/login_data.h"

#include "base/log.h"

#include <QJsonArray>

namespace {

constexpr char kAdministratorRole[] = "a0b7c1d9e3f20b6a7c5d1e9f0a3b7c2d";
constexpr char kSiteRole[] = "Qp7taZrVb93HsyKcLwNoe";
constexpr char kPersonalOrgCode[] = "Jt8pUcQ2XdNk5rAvHgoLse";

bool isPersonal(const QString& orgCode) {
    return orgCode.compare(kPersonalOrgCode, Qt::CaseInsensitive) == 0;
}

bool hasRole(const QJsonObject& user, const char* roleCode) {
    const QJsonArray roles = user["roleDOS"].toArray();
    return std::any_of(roles.begin(), roles.end(),
                       [&](const QJsonValue& role) { return role["roleCode"].toString() == roleCode; });
}

} // namespace

void LoginData::adoptCookies(LoginContext::Cookies received) {
    cookies = std::move(received);
    if (cookies.empty())
        LOG_WARN("parse rsp cookie failed....");
    if (cookies.contains("uid"))
        cookies["userId"] = cookie("uid");
}

void LoginData::adoptUser(const QJsonObject& user, int clientType) {
    uid = user["uid"].toString();
    nickName = user["nickname"].toString();
    userName = user["username"].toString();
    mobile = user["mobile"].toString();
    headImageUrl = user["headimageurl"].toString();
    if (!cookies.contains("uid"))
        cookies["uid"] = cookies["userId"] = uid.toStdString();
    cookies["client_type"] = clientType == 1 ? "1" : "0";
}

void LoginData::chooseOrg(const QJsonObject& user, const QString& rememberedOrgCode) {
    isAdmin = hasRole(user, kAdministratorRole);
    isSiteRole = hasRole(user, kSiteRole);

    // Of several enterprises the last one stays.
    for (const QJsonValue org : user["orgRsps"].toArray())
        orgs[isPersonal(org["code"].toString()) ? kPersonal : kEnterprise] = org.toObject();
    noEnterprise = !orgs.contains(kEnterprise);
    enterOrg(noEnterprise || isPersonal(rememberedOrgCode) ? kPersonal : kEnterprise);
}

void LoginData::enterOrg(int type) {
    const QJsonObject org = orgs.contains(type) ? orgs.at(type) : QJsonObject();
    orgType = type;
    orgCode = org["code"].toString();
    orgName = org["name"].toString();
    cookies["identify"] = type == kEnterprise ? "1" : "0";
}

std::string LoginData::cookie(const std::string& name) const {
    const auto found = cookies.find(name);
    return found == cookies.end() ? std::string() : found->second;
}

qint64 LoginData::numericCookie(const std::string& name) const {
    return QByteArray::fromStdString(cookie(name)).toLongLong();
}
