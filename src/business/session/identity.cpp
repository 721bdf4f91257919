#include "business/session/identity.h"

#include "base/strings.h"
#include "net/services/login.h"
#include "store/settings/config_biz.h"

#include <QSysInfo>

namespace {

enum class AtLogout { Kept, ClearedInMemory, Removed };

using Text = std::string Identity::*;

struct StoredText {
    Text member;
    const char* key;
    AtLogout atLogout;
};

const StoredText kStoredTexts[] = {
    {&Identity::inputId, TQ_GLOBAL_KEY_LAST_LOGIN_INPUT_ID, AtLogout::Kept},
    {&Identity::areaCode, TQ_GLOBAL_KEY_LAST_LOGIN_AREA_CODE, AtLogout::Kept},
    {&Identity::userId, TQ_GLOBAL_KEY_LAST_LOGIN_USER_ID, AtLogout::ClearedInMemory},
    {&Identity::mobile, TQ_GLOBAL_KEY_LAST_LOGIN_MOBILE, AtLogout::ClearedInMemory},
    {&Identity::tenant, TQ_GLOBAL_KEY_LAST_LOGIN_TENANT, AtLogout::ClearedInMemory},
    {&Identity::userName, TQ_GLOBAL_KEY_LAST_LOGIN_USER_NAME, AtLogout::ClearedInMemory},
    {&Identity::token, TQ_GLOBAL_KEY_LAST_LOGIN_TOKEN, AtLogout::Removed},
    {&Identity::csrfToken, TQ_GLOBAL_KEY_LAST_LOGIN_CSRFTOKEN, AtLogout::Removed},
    {&Identity::huaweiToken, TQ_GLOBAL_KEY_LAST_LOGIN_HUAWEI_TOKEN, AtLogout::Removed},
    {&Identity::businessToken, TQ_GLOBAL_KEY_LAST_LOGIN_BIZ_TOKEN, AtLogout::Removed},
    {&Identity::mainAccount, TQ_GLOBAL_KEY_LAST_LOGIN_MAIN_ACCOUNT, AtLogout::Removed},
};

CConfigBiz& settings() {
    return *CGlobalConfigBiz::instance();
}

void store(Identity& identity, Text member, const std::string& value) {
    identity.*member = value;
    settings().setString(std::ranges::find(kStoredTexts, member, &StoredText::member)->key, value);
}

const std::string& firstNonEmpty(const std::string& first, const std::string& second) {
    return first.empty() ? second : first;
}

} // namespace

Identity Identity::load() {
    Identity identity;
    for (const StoredText& text : kStoredTexts)
        identity.*text.member = settings().getString(text.key);
    identity.mobileType = static_cast<int32_t>(settings().getInt64(TQ_GLOBAL_KEY_LAST_MOBILE_TYPE, 0));
    return identity;
}

void Identity::adopt(const LoginStruct& result) {
    const std::pair<Text, std::string> values[] = {
        {&Identity::userId, result.uid},
        {&Identity::mobile, mobile},
        {&Identity::inputId, mobile.empty() ? std::string() : firstNonEmpty(inputId, mobile)},
        {&Identity::mainAccount, mainAccount},
        {&Identity::userName, result.userName},
        {&Identity::token, firstNonEmpty(result.loginToken, token)},
        {&Identity::csrfToken, result.csrfToken},
        {&Identity::businessToken, firstNonEmpty(result.businessToken, businessToken)},
        {&Identity::areaCode, result.areaCode},
    };
    for (const auto& [member, value] : values) {
        if (!value.empty())
            store(*this, member, value);
    }
    // A token login names no tenant.
    store(*this, &Identity::tenant, {});
    if (result.mobileType >= 0) {
        mobileType = result.mobileType;
        settings().setInt64(TQ_GLOBAL_KEY_LAST_MOBILE_TYPE, mobileType);
    }
}

void Identity::setHuaweiToken(const std::string& value) {
    store(*this, &Identity::huaweiToken, value);
}

void Identity::forget() {
    for (const StoredText& text : kStoredTexts) {
        if (text.atLogout != AtLogout::Kept)
            (this->*text.member).clear();
        if (text.atLogout == AtLogout::Removed)
            settings().remove(text.key);
    }
    mobileType = 0;
    settings().remove(TQ_GLOBAL_KEY_LAST_MOBILE_TYPE);
}

std::string deviceIdentifier() {
    if (const QByteArray id = QSysInfo::machineUniqueId(); !id.isEmpty())
        return id.toStdString();
    if (settings().getString(TQ_GLOBAL_KEY_DEVICE_ID).empty())
        settings().setString(TQ_GLOBAL_KEY_DEVICE_ID, newUuidString());
    return settings().getString(TQ_GLOBAL_KEY_DEVICE_ID);
}
