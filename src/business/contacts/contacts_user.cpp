#include "business/contacts/contacts_user.h"

#include "base/json.h"
#include "base/user_paths.h"
#include "store/settings/config_biz.h"
#include "store/settings/config_keys.h"

#include <nlohmann/json.hpp>

ContactsUser::ContactsUser(const std::string& uid)
    : UserStay(uid), indexRoot_(UserPathHelper::instance()->userKey(uid) + '/') {}

void ContactsUser::loadVersions() {
    try {
        versions = jsonParse(CUserConfigBiz::instance()->getString(TQ_USER_KEY_LAST_ORG_VERSION)).get<Versions>();
    } catch (const nlohmann::json::exception&) {
        versions.clear();
    }
}

void ContactsUser::saveVersions() const {
    CUserConfigBiz::instance()->setString(TQ_USER_KEY_LAST_ORG_VERSION, jsonDump(versions));
}
