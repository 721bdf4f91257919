// CContactsBiz: the users whom the signed-in one follows. The server keeps the list; the table is a copy of it.

#include "base/json.h"
#include "base/log.h"
#include "business/contacts/contacts_biz.h"
#include "business/contacts/contacts_user.h"
#include "net/services/directory.h"
#include "store/settings/config_biz.h"
#include "store/settings/config_keys.h"
#include "store/tables/contact_side_tables.h"

using namespace KVNDB;
using nlohmann::json;

namespace {

int64_t heldVersion() {
    return CUserConfigBiz::instance()->getInt64(TQ_GLOBAL_KEY_LAST_SPECIAL_ATTENTION_VERSION);
}

Rows<TqSpecialAttention> rowsOf(const std::vector<KVNS::UserAttentionInfo>& entries) {
    Rows<TqSpecialAttention> rows;
    std::set<std::string> seen;
    for (const auto& [uid, name, isRemind, setting] : entries) {
        if (seen.insert(uid).second)
            rows.push_back(std::make_shared<TqSpecialAttention>(TqSpecialAttention{
                uid, name, isRemind, setting.fullScreenRemind, setting.isSmsRemind, jsonDump(setting.remindScopeSet)}));
    }
    return rows;
}

json jsonOf(const TqSpecialAttention& row) {
    return {{"uid", row.uid},
            {"name", row.name},
            {"isRemind", row.isRemind},
            {"fullScreenRemind", row.fullScreenRemind},
            {"isSmsRemind", row.isSmsRemind},
            {"remindScopeSet", jsonParse(row.remindScopeSet)}};
}

} // namespace

bool CContactsBiz::addSpecialAttention(const std::string& uid, const std::string& name, bool isRemind,
                                       bool fullScreenRemind, bool isSmsRemind, const std::set<int32_t>& remindScopeSet,
                                       int64_t& newVersion) {
    bool isSuc = false;
    const KVNS::UserAttentionInfo entry{uid, name, isRemind, {fullScreenRemind, isSmsRemind, remindScopeSet}};
    const int code = UserAttentionClient::get()->add(GetCurrentUid(), entry, isSuc, newVersion);
    LOG_DEBUG("CContactsBiz::addSpecialAttention ret {} uid {} isSuc {} newVersion {}", code, uid, isSuc, newVersion);
    if (code != 0) {
        LOG_ERROR("UserAttentionClient::add failed, ret = {}", code);
        return false;
    }
    json refreshed;
    getSpecialAttentionList(refreshed);
    return true;
}

bool CContactsBiz::deleteSpecialAttention(const std::string& uid, int64_t& newVersion) {
    if (const int code = UserAttentionClient::get()->del(GetCurrentUid(), uid, newVersion)) {
        LOG_ERROR("UserAttentionClient::del failed, ret = {}", code);
        return false;
    }
    json refreshed;
    getSpecialAttentionList(refreshed);
    return true;
}

bool CContactsBiz::getSpecialAttentionList(json& list) {
    const auto user = currentUser();
    if (!user)
        return false;
    const int64_t held = heldVersion();
    int64_t version = 0;
    std::vector<KVNS::UserAttentionInfo> entries;
    if (const int code = UserAttentionClient::get()->getData(user->uid(), held, version, entries)) {
        LOG_ERROR("UserAttentionClient::get failed, ret = {}", code);
        return false;
    }

    return user->whileSignedIn([&] {
        auto& table = *TqSpecialAttentionDao::instance();
        const Rows<TqSpecialAttention> rows = version == held ? table.SelectWhere({}) : rowsOf(entries);
        if (version != held && table.DeleteWhere({}) && table.InsertList(rows))
            CUserConfigBiz::instance()->setInt64(TQ_GLOBAL_KEY_LAST_SPECIAL_ATTENTION_VERSION, version);
        for (const auto& row : rows)
            list.push_back(jsonOf(*row));
    });
}
