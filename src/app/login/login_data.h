#pragma once

#include "base/login_context.h"

#include <QJsonObject>

/// All that a sign-in finds out about the user, and the rules by which the platform's answers are read into it.
struct LoginData {
    enum OrgType { kPersonal = 0, kEnterprise = 1 };

    /// Those that the sign-in request has set.
    void adoptCookies(LoginContext::Cookies received);
    /// Reads the identity from the "data" of the user information, and completes the cookies with it.
    void adoptUser(const QJsonObject& user, int clientType);
    /// Reads the roles and the organisations. The enterprise is chosen, unless there is none or the user last worked
    /// in the personal organisation.
    void chooseOrg(const QJsonObject& user, const QString& rememberedOrgCode);
    void enterOrg(int type);

    /// Empty when there is none.
    std::string cookie(const std::string& name) const;
    /// 0 when it is missing or no decimal number.
    qint64 numericCookie(const std::string& name) const;

    QString uid;
    QString userName;
    QString nickName;
    QString mobile;
    QString headImageUrl;
    bool isAdmin = false;
    bool isSiteRole = false;

    int orgType = kPersonal;
    QString orgCode;
    QString orgName;
    /// Only the personal organisation was offered. Such a user has no messaging session.
    bool noEnterprise = false;
    /// Those on offer, by type.
    std::map<int, QJsonObject> orgs;

    LoginContext::Cookies cookies;
};
