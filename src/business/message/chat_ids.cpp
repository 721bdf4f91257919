// The forms of a chat identifier, and the names behind them.

#include "base/log.h"
#include "base/sdk_localization.h"
#include "business/contacts/contacts_biz.h"
#include "business/message/chat_address.h"
#include "business/message/message_biz.h"
#include "business/message/message_tables.h"
#include "net/services/single_chat.h"
#include "store/tables/friend_tables.h"
#include "store/tables/official_account_table.h"

namespace {

constexpr size_t kShortestOsnId = 6;
constexpr size_t kShortestKfId = 3;
constexpr int64_t kFirstServiceNumber = 10001;
constexpr int64_t kLastServiceNumber = 20000;
constexpr int64_t kAnyOrgOrDepartment = -1;

constexpr std::pair<std::string_view, const char*> kBuiltInNames[] = {
    {"250", "ls_sdk_groupapplyName"}, {kNoticeSender, "ls_sdk_assistantname0"}, {"19999", "ls_sdk_filetransfer"}};

bool hasPrefix(const std::string& id, char prefix) {
    return id.size() > 1 && id.front() == prefix;
}

int64_t numberAfterPrefix(const std::string& id) {
    return std::strtoll(id.c_str() + 1, nullptr, 10);
}

/// What the server answered when it was last asked for the user's name; nothing when it has not been asked.
std::optional<std::string> nameFromServer(const std::string& userId) {
    const auto user = MessageUser::current();
    std::optional<std::string> name;
    user->whileSignedIn([&] {
        if (const auto known = user->namesFromServer.find(userId); known != user->namesFromServer.end())
            name = known->second;
    });
    return name;
}

/// Kept, even empty, so that nobody is asked for twice. False when the server could not be asked.
bool fetchUserNames(const std::vector<std::string>& userIds) {
    // Taken before the call, which may outlast the user's stay.
    const auto user = MessageUser::current();
    std::map<std::string, std::string> names;
    if (const int code = OfflineMsgClient::get()->getSingleChatName(userIds, names); code != 0) {
        LOG_ERROR("OfflineMsgClient::get()->getSingleChatName error. ret = {}, uids:[{}]", code,
                  fmt::to_string(fmt::join(userIds, ",")));
        return false;
    }
    user->whileSignedIn([&] {
        for (const std::string& userId : userIds)
            user->namesFromServer[userId] = names[userId];
    });
    return true;
}

std::string fetchUserName(const std::string& userId) {
    if (const auto name = nameFromServer(userId); name || !MessageUser::current()->whileSignedIn([] {}))
        return name.value_or(std::string());
    return fetchUserNames({userId}) ? nameFromServer(userId).value_or(std::string()) : std::string();
}

} // namespace

ChatAddress::ChatAddress(std::string id) : chatId(std::move(id)), peerId(chatId) {
    isGroup = CIMMessageBiz::ParseChatId(chatId, peerId, groupId);
    if (isGroup)
        peerId.clear();
}

ChatAddress ChatAddress::of(int64_t groupId, const std::string& peerId) {
    return ChatAddress(groupId > 0 ? groupChatId(groupId) : CIMMessageBiz::BuildSingleChatId(peerId, {}));
}

std::string localUserName(const std::string& userId) {
    for (const auto& [id, key] : kBuiltInNames) {
        if (id == userId)
            return SDKLocalizationHelper::localize(key);
    }
    if (const auto friends = KVNDB::TqFriendDao::instance()->SelectWhere({"uid=? limit 1", userId}); !friends.empty())
        return friends.front()->noteName.empty() ? friends.front()->name : friends.front()->noteName;
    return CContactsBiz::instance()->GetUserNameByUid(userId, kAnyOrgOrDepartment, kAnyOrgOrDepartment);
}

std::string CIMMessageBiz::BuildSingleChatId(const std::string& fromId, const std::string& toId) {
    if (IsSpecialChatId(fromId))
        return fromId;
    return 'u' + (!toId.empty() && fromId == GetCurrentUid() ? toId : fromId);
}

bool CIMMessageBiz::ParseChatId(const std::string& chatId, std::string& uid, int64_t& groupId) {
    const bool isGroup = hasPrefix(chatId, 'g');
    groupId = isGroup ? numberAfterPrefix(chatId) : 0;
    if (hasPrefix(chatId, 'u'))
        uid = chatId.substr(1);
    return isGroup;
}

bool CIMMessageBiz::IsOsnChatId(const std::string& id) {
    return id.size() >= kShortestOsnId && id.starts_with("osn");
}

bool CIMMessageBiz::IsKfChatId(const std::string& id) {
    return id.size() >= kShortestKfId && id.starts_with("kf");
}

bool CIMMessageBiz::IsAppChatId(const std::string& id) {
    return id.starts_with("ap") || id.starts_with("oa");
}

bool CIMMessageBiz::IsSpecialChatId(const std::string& id) {
    return IsOsnChatId(id) || IsKfChatId(id) || IsAppChatId(id);
}

bool CIMMessageBiz::IsServiceNumberId(const std::string& id) {
    const int64_t number = hasPrefix(id, 'u') ? numberAfterPrefix(id) : 0;
    return number >= kFirstServiceNumber && number <= kLastServiceNumber;
}

bool CIMMessageBiz::IsNotReservedChat(const std::string& id) {
    return id != kFileAssistantChatId;
}

bool CIMMessageBiz::isKnownFromId(const std::string& id) {
    const auto user = MessageUser::current();
    bool unknown = false;
    user->whileSignedIn([&] { unknown = user->unknownSenders.contains(id); });
    if (unknown)
        LOG_INFO("IMMessageBiz  unkown from uid :{}", id);
    return !unknown && !IsOsnChatId(id);
}

std::shared_ptr<KVNDB::TqOfficialAccount> CIMMessageBiz::GetOfficialAccountOfChat(const std::string& chatId) {
    const size_t separator = chatId.rfind('_');
    const std::string openId = separator == std::string::npos ? std::string() : chatId.substr(separator + 1);
    return KVNDB::TqOfficialAccountDao::instance()->SelectByOpenId(openId);
}

std::string CIMMessageBiz::GetSingleChatName(const std::string& userId, const std::string& hint) {
    if (!hint.empty() || userId.empty())
        return hint;
    const std::string name = localUserName(userId);
    return name.empty() ? fetchUserName(userId) : name;
}

std::optional<std::string> CIMMessageBiz::GetSingleChatNameLocally(const std::string& userId) {
    if (userId.empty())
        return std::string();
    const std::string name = localUserName(userId);
    return name.empty() ? nameFromServer(userId) : name;
}

bool CIMMessageBiz::FetchSingleChatNames(const std::vector<std::string>& userIds) {
    if (userIds.empty() || !fetchUserNames(userIds))
        return false;
    return std::ranges::any_of(
        userIds, [](const std::string& userId) { return !nameFromServer(userId).value_or(std::string()).empty(); });
}

std::string CIMMessageBiz::GetMemberDisplayName(const std::string& uid, int64_t groupId, int64_t orgId,
                                                int64_t departmentId) {
    if (groupId <= 0)
        return CContactsBiz::instance()->GetUserNameByUid(uid, orgId, departmentId);
    const auto member = memberTable().SelectGroupMember(groupId, uid);
    if (!member)
        return {};
    return member->nickName.empty() ? member->userName : member->nickName;
}
