#include "web/bridge/search/search_module.h"

#include "base/log.h"
#include "base/login_context.h"
#include "base/pinyin.h"
#include "base/sdk_localization.h"
#include "business/contacts/contacts_biz.h"
#include "business/message/groups/group_queries.h"
#include "business/records/chat.h"
#include "business/records/search_chat.h"
#include "net/services/directory.h"
#include "store/searchengine/ob_search.h"
#include "web/bridge/calls.h"
#include "web/bridge/chat/chat_module.h"

#include <QJsonValue>

#include <algorithm>

using bridge::Params;
using JSONHelper::toJsonArray;
using nlohmann::json;

namespace {

constexpr int kAllKinds = 0;
constexpr int kDefaultResultCount = 6;
constexpr int kFewestUsersAskedFor = 1000;

// The global search. It reads its parameters strictly: a number in a text is no number.

std::string strictText(const json& params, const char* key) {
    const json& value = jsonMember(params, key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

int strictInt(const json& params, const char* key) {
    const json& value = jsonMember(params, key);
    return value.is_number() ? QJsonValue(value.get<double>()).toInt() : 0;
}

template <class Record>
json countedPart(const ListPage<Record>& page) {
    return {{"dataList", toJsonArray(page.items)}, {"hasMore", page.hasMore}, {"total", page.total}};
}

void globalSearch(const KVNWebJSDataPtr& call) {
    const json params = jsonParse(call->params);
    const std::string keyword = strictText(params, "keyword");
    const int pageIndex = strictInt(params, "pageIndex");
    const int pageSize = strictInt(params, "pageSize");
    const auto wants = [&types = jsonMember(params, "type")](const char* part) {
        return types.is_array() && std::find(types.begin(), types.end(), part) != types.end();
    };

    json result = json::object();
    if (wants("chatRecord"))
        result["chatRecord"] = countedPart(messaging().SearchMessagesByKeyword(keyword, pageIndex, pageSize));
    if (wants("session"))
        result["session"] = countedPart(messaging().SearchSignalChatsByKeyword(keyword, pageIndex, pageSize));
    if (wants("sessionMsg"))
        result["sessionMsg"]["msgList"] =
            toJsonArray(messaging().SearchChatMessagesByKeyword(strictText(params, "chatId"), keyword));
    bridge::answer(call, result);
}

// The content search

struct ContentQuery {
    /// Normalised.
    std::string keyword;
    int64_t orgId;
    int count;
};

template <class Record>
json partOf(const std::vector<Record>& records, bool hasMore) {
    return {{"data", toJsonArray(records)}, {"hasMore", hasMore}};
}

template <class Record>
json partOf(const ListPage<Record>& page) {
    return partOf(page.items, page.hasMore);
}

std::vector<KVNS::OrgSearchResult> findUsersOnServer(const ContentQuery& query) {
    const int64_t orgId = query.orgId > 0 ? query.orgId : jsonToInt64(LoginContext::current().getCookies()["orgId"]);
    std::vector<KVNS::OrgSearchResult> results;
    const int code = WebSearchClient::get()->searchGroupUserList(orgId, {}, query.keyword,
                                                                 std::max(query.count, kFewestUsersAskedFor), results);
    if (code == 0)
        return results;
    LOG_ERROR("WebSearchClient::get()->searchGroupUserList error {}, keyword: {}", code, query.keyword);
    return {};
}

json searchUsers(const ContentQuery& query) {
    std::vector<KVNS::OrgSearchResult> results = findUsersOnServer(query);
    // The iterator form: Clang 14 cannot instantiate the subrange that the ranges form returns with this libstdc++.
    std::stable_partition(results.begin(), results.end(),
                          [&](const auto& result) { return result.orgId == query.orgId; });
    std::vector<TQUIOrgUser> users;
    for (const KVNS::OrgSearchResult& result : results) {
        for (const KVNS::OrgUserHit& hit : result.hits) {
            TQUIOrgUser& user = users.emplace_back();
            user.uid = std::to_string(hit.uid);
            user.orgId = result.orgId;
            user.orgIdText = std::to_string(result.orgId);
            user.name = hit.name;
            user.mobile = hit.mobile;
            user.deptName = hit.deptName;
        }
    }
    LOG_DEBUG("search group org user online: keyword-({}) , resut count:{}", query.keyword, users.size());
    const bool hasMore = std::ssize(users) >= query.count;
    if (hasMore)
        users.resize(query.count);
    return partOf(users, hasMore);
}

json matchesFileAssistant(const ContentQuery& query) {
    const std::string name = SDKLocalizationHelper::localize("ls_sdk_filetransfer");
    return utf8ToPinyin(name).find(query.keyword) != std::string::npos || name.find(query.keyword) != std::string::npos;
}

json searchGroups(const ContentQuery& query) {
    return partOf(groups::SearchGroupsByKeyword(query.keyword, query.count));
}

json searchFriends(const ContentQuery& query) {
    return partOf(CContactsBiz::instance()->SearchFriends(query.keyword), false);
}

json searchPublicServices(const ContentQuery& query) {
    bool hasMore = false;
    const auto services = CContactsBiz::instance()->SearchPublicServices(query.keyword, query.count, &hasMore);
    return partOf(services, hasMore);
}

json searchContentChats(const ContentQuery& query) {
    return partOf(messaging().SearchContentMessages(query.keyword, query.count));
}

json searchAppChats(const ContentQuery& query) {
    return partOf(messaging().SearchChatsByKeyword(query.keyword, query.count));
}

struct ContentPart {
    int type;
    const char* key;
    json (*search)(const ContentQuery&);
};

constexpr ContentPart kContentParts[] = {
    {1, "users", searchUsers},       {1, "hasFileAssistant", matchesFileAssistant}, {3, "groups", searchGroups},
    {4, "friends", searchFriends},   {5, "public", searchPublicServices},           {7, "chats", searchContentChats},
    {9, "appChats", searchAppChats},
};

void answerAndLog(const KVNWebJSDataPtr& call, const char* name, const json& result) {
    bridge::answer(call, result);
    LOG_INFO("{}:{}", name, call->result);
}

void searchContent(const KVNWebJSDataPtr& call) {
    const Params params(jsonParse(call->params));
    const std::string keyword = params.text("keyword");
    const ContentQuery query{KVNPlatform::OBSearch::FilterKeyword(keyword), params.int64("orgId", -1),
                             std::max(0, params.int32("resultCount", kDefaultResultCount))};
    const int type = params.int32("type", kAllKinds);

    json result{{"validKeyword", keyword}};
    for (const ContentPart& part : kContentParts) {
        if (type == kAllKinds || type == part.type)
            result[part.key] = part.search(query);
    }
    answerAndLog(call, "searchContent", result);
}

// The members of one group

void searchGroupMember(const KVNWebJSDataPtr& call) {
    const Params params(jsonParse(call->params));
    const std::string keyword = KVNPlatform::OBSearch::FilterKeyword(params.text("keyword"));
    std::vector<int> roles;
    // This walks the values of an object too, and a single number as a list of one.
    for (const json& role : params["roles"])
        roles.push_back(static_cast<int>(jsonToInt64(role)));
    const auto page = groups::SearchGroupMembers(params.int64("groupId", -1), keyword, roles,
                                                 params.int32("count", kDefaultResultCount), params.int32("startPos"));
    bridge::answer(call, {{"hasMore", page.hasMore}, {"members", toJsonArray(page.items)}, {"validKeyword", keyword}});
}

// The indexes

void rebuildOrgUserSearchIndex(const KVNWebJSDataPtr& call) {
    const int64_t orgId = Params(jsonParse(call->params)).int64("orgId");
    if (orgId > 0)
        CContactsBiz::instance()->RebuildOrgUserSearchIndex(orgId);
    answerAndLog(call, "rebuildOrgUserSearchIndex", {{"success", orgId > 0}});
}

/// Friends are searched in their table, so there is no index to rebuild.
void rebuildFriendsSearchIndex(const KVNWebJSDataPtr& call) {
    answerAndLog(call, "rebuildFriendsSearchIndex", {{"success", true}});
}

} // namespace

KVNJSProcSearchModule::KVNJSProcSearchModule() {
    registerMethod("globalSearch", globalSearch);
    registerMethod("searchContent", searchContent);
    registerMethod("searchEntContent", searchContent);
    registerMethod("searchGroupMember", searchGroupMember);
    registerMethod("rebuildOrgUserSearchIndex", rebuildOrgUserSearchIndex);
    registerMethod("rebuildFriendsSearchIndex", rebuildFriendsSearchIndex);
    registerMethod("closeGlobeSearch", [](const KVNWebJSDataPtr& call) { bridge::answer(call); });
}
