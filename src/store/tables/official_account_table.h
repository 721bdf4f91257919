#pragma once

#include "store/database/table.h"
#include "store/tables/database_files.h"

namespace KVNDB {

/// A service account that can be the partner of a chat.
struct TqOfficialAccount {
    std::string openId;
    std::string name;
    std::string logoUrl;
    int32_t function = 0;
    std::string menus;
    std::string config;
    int32_t type = 0;
    int64_t updateTime = 0;
    std::string introduce;
    std::string owner;
    std::string serviceTelephone;
    std::string pinyin;
    int32_t isMute = 0;
    int32_t subscriptionStatus = 0;
    std::string address;
    int32_t isTop = 0;
    int64_t orgId = 0;
    bool recv = false;
    std::string replySetting;

    using Self = TqOfficialAccount;
    static constexpr auto kFields = std::tuple{&Self::openId,
                                               &Self::name,
                                               &Self::logoUrl,
                                               &Self::function,
                                               &Self::menus,
                                               &Self::config,
                                               &Self::type,
                                               &Self::updateTime,
                                               &Self::introduce,
                                               &Self::owner,
                                               &Self::serviceTelephone,
                                               &Self::pinyin,
                                               &Self::isMute,
                                               &Self::subscriptionStatus,
                                               &Self::address,
                                               &Self::isTop,
                                               &Self::orgId,
                                               &Self::recv,
                                               &Self::replySetting};
};

/// Official accounts; the client only reads them. In kMessagesFile.
class TqOfficialAccountDao : public Table<TqOfficialAccountDao, TqOfficialAccount> {
public:
    TqOfficialAccountDao() : Table({.name = "tq_official_account", .declarations = {{"openId", kTextKey}}}) {}

    Row<TqOfficialAccount> SelectByOpenId(const std::string& openId) const { return selectFirst({"openId=?", openId}); }
};

} // namespace KVNDB
