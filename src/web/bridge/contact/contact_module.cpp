#include "web/bridge/contact/contact_module.h"

#include "base/json.h"
#include "base/log.h"
#include "base/login_context.h"
#include "base/web_events.h"
#include "business/contacts/contacts_biz.h"
#include "business/session/login_biz.h"
#include "net/services/directory.h"
#include "store/settings/config_biz.h"
#include "store/settings/config_keys.h"
#include "web/bridge/calls.h"

using JSONHelper::toJsonArrayText;
using namespace KVNDB;

namespace {

using Json = nlohmann::json;

constexpr int kNone = -1;
constexpr int kRequestIsRead = 2;

CContactsBiz& contacts() {
    return *CContactsBiz::instance();
}

int64_t number(const Json& params, const char* name, int64_t fallback = kNone) {
    return jsonToInt64(jsonMember(params, name), fallback);
}

std::string text(const Json& params, const char* name) {
    return jsonToString(jsonMember(params, name));
}

/// Empty unless every element can be converted.
template <class Element>
std::vector<Element> list(const Json& params, const char* name) try {
    return jsonMember(params, name).get<std::vector<Element>>();
} catch (const Json::exception&) {
    return {};
}

std::string outcome(bool succeeded) {
    return jsonDump({{"result", succeeded}});
}

// The directory

std::string childDepartments(const Json& params) {
    return toJsonArrayText(
        contacts().GetChildDeptsByOrgIdAndDeptId(number(params, "orgId", 0), number(params, "deptId", 0)));
}

std::string members(const Json& params, int64_t pageId = kNone, int64_t pageCount = kNone) {
    return toJsonArrayText(
        contacts().GetDeptUsersByOrgIdAndDeptId(number(params, "orgId", 0), number(params, "deptId", 0),
                                                static_cast<int>(pageId), static_cast<int>(pageCount)));
}

std::string getDeptsAndUsersByOrgIdAndDeptId(const Json& params) {
    const std::string departments = childDepartments(params);
    return R"({"depts":)" + departments + R"(,"users":)" + members(params) + '}';
}

std::string getChildDeptsByOrgIdAndDeptId(const Json& params) {
    return R"({"depts":)" + childDepartments(params) + '}';
}

std::string getDeptUsersByOrgIdAndDeptId(const Json& params) {
    return R"({"users":)" + members(params, number(params, "pageId"), number(params, "pageCount")) + '}';
}

std::string getUsersByDepartmentIds(const Json& params) {
    std::vector<int64_t> deptIds;
    for (const Json& id : list<Json>(params, "deptIds")) {
        if (!id.is_number() && !id.is_boolean())
            return "[]";
        deptIds.push_back(id.is_boolean() ? id.get<bool>() : id.get<int64_t>());
    }
    return toJsonArrayText(contacts().GetUsersByDepartmentIds(number(params, "orgId"), deptIds,
                                                              jsonToBool(jsonMember(params, "isRecursive"))));
}

std::string getMyDetail(const Json& params) {
    TQUIOrgUserBrief detail = contacts().GetMyDetail(number(params, "orgId"));
    if (detail.uid.empty())
        return {};
    detail.name = LoginContext::current().userNickname().toStdString();
    return detail.toJson();
}

std::string getUserDetailByUserId(const Json& params) {
    return toJsonArrayText(
        contacts().GetUserDetailByUserId(number(params, "orgId"), number(params, "deptId"), text(params, "userId")));
}

std::string getUserDetails(const Json& params) {
    return toJsonArrayText(contacts().GetUserDetails(text(params, "uids")));
}

/// The pages number the kinds of organisation differently.
int shownTypeOf(const TqOrganization& organisation) {
    if (organisation.orgType == TqOrganization::kWithoutDepartments)
        return 1;
    return organisation.industryType == 1 ? 3 : 2;
}

std::string getOrgList(const Json&) {
    std::vector<TQUIOrgBrief> organisations = contacts().GetAllOrgnaztions(0);
    for (TQUIOrgBrief& organisation : organisations)
        organisation.orgType = shownTypeOf(organisation);
    return toJsonArrayText(organisations);
}

std::string getOrgOrDepartmentInfo(const Json& params) {
    return contacts().GetOrgOrDepartmentInfo(number(params, "orgId"), number(params, "deptId")).toJson();
}

std::string changeOrgnization(const Json& params) {
    CGlobalConfigBiz::instance()->setInt64(KVN_USER_LAST_SELECTED_ORGID_KEY +
                                               ('_' + CLoginBiz::instance()->GetUserId()),
                                           QString::fromStdString(text(params, "orgId")).toLongLong());
    return "{}";
}

// Friends. The local tables follow only what the server has accepted.

bool accepted(const char* method, int code) {
    if (code != 0)
        LOG_ERROR("FriendCenterClient::get()->{} error {}", method, code);
    return code == 0;
}

std::string readFriendRequest(const Json& params) {
    const auto uids = list<std::string>(params, "uids");
    if (!accepted("readRequestList", FriendCenterClient::get()->readRequestList(uids)))
        return outcome(false);
    for (const std::string& uid : uids)
        TqFriendrequestDao::instance()->UpdateRequestReadType(uid, RequestReadType{kRequestIsRead});
    return outcome(true);
}

std::string removeFriend(const Json& params) {
    const std::string uid = text(params, "userId");
    int64_t unused = 0;
    return outcome(accepted("removeFriend", FriendCenterClient::get()->removeFriend(uid, unused)) &&
                   TqFriendDao::instance()->DeleteByUid(uid));
}

std::string modifyFriendNoteName(const Json& params) {
    const std::string uid = text(params, "userId");
    const std::string name = text(params, "newNoteName");
    int64_t unused = 0;
    return outcome(
        accepted("modifyFriendNoteName", FriendCenterClient::get()->modifyFriendNoteName(uid, name, unused)) &&
        TqFriendDao::instance()->UpdateNoteNameByUid(uid, NoteNameInfos{name}));
}

std::string modifyFriendOrgLabel(const Json& params) {
    const std::string uid = text(params, "userId");
    const std::string label = text(params, "newOrgLabel");
    int64_t unused = 0;
    return outcome(
        accepted("modifyFriendOrgLabel", FriendCenterClient::get()->modifyFriendOrgLabel(uid, label, unused)) &&
        TqFriendDao::instance()->UpdateOrgLabelByUid(uid, OrgLabelInfos{label}));
}

/// One page tells the others through this; nothing is stored.
void setUnreadFriendRequestCount(const KVNWebJSDataPtr& call) {
    bridge::answer(call, {{"result", true}});
    ZRJSProcessManager::instance()->raise("contact.org.friendrequet.changed", call->params);
}

// Followed users

std::string followedUid(const Json& params) {
    const std::string uid = text(params, "uid");
    return uid.empty() ? "0" : uid;
}

std::string versionedOutcome(bool succeeded, int64_t newVersion) {
    return jsonDump({{"data", {{"newVersion", newVersion}}}, {"result", succeeded}});
}

std::string addSpecialAttention(const Json& params) {
    int64_t newVersion = 0;
    const bool added = contacts().addSpecialAttention(followedUid(params), text(params, "name"), /*isRemind=*/false,
                                                      /*fullScreenRemind=*/true, /*isSmsRemind=*/true, {}, newVersion);
    return versionedOutcome(added, newVersion);
}

std::string deleteSpecialAttention(const Json& params) {
    int64_t newVersion = 0;
    const bool deleted = contacts().deleteSpecialAttention(followedUid(params), newVersion);
    return versionedOutcome(deleted, newVersion);
}

std::string getSpecialAttentionList(const Json&) {
    Json followed = Json::array();
    contacts().getSpecialAttentionList(followed);
    return jsonDump(followed);
}

// Public services

void getServiceByServiceType(const KVNWebJSDataPtr& call) {
    const auto type = static_cast<int32_t>(number(jsonParse(call->params), "serviceType"));
    if (type <= 0)
        return bridge::fail(call, "wrong param " + call->params);
    call->result = toJsonArrayText(contacts().GetServiceByServiceType(type));
    bridge::answer(call);
}

/// A method that turns its parameters into a result text.
struct Method {
    const char* name;
    std::string (*run)(const Json& params);
};

constexpr Method kMethods[] = {
    {"getDeptsAndUsersByOrgIdAndDeptId", getDeptsAndUsersByOrgIdAndDeptId},
    {"getChildDeptsByOrgIdAndDeptId", getChildDeptsByOrgIdAndDeptId},
    {"getDeptUsersByOrgIdAndDeptId", getDeptUsersByOrgIdAndDeptId},
    {"getUsersByDepartmentIds", getUsersByDepartmentIds},
    {"getMyDetail", getMyDetail},
    {"getUserDetailByUserId", getUserDetailByUserId},
    {"getUserDetails", getUserDetails},
    {"getOrgList", getOrgList},
    {"getOrgOrDepartmentInfo", getOrgOrDepartmentInfo},
    // Despite its name, it touches no index.
    {"rebuildContactSearchIndex", getOrgOrDepartmentInfo},
    {"changeOrgnization", changeOrgnization},

    {"getFriends", [](const Json&) { return toJsonArrayText(contacts().GetFriends()); }},
    {"getFriendRequest", [](const Json&) { return toJsonArrayText(contacts().GetFriendRequests()); }},
    // The client receives no friend requests, so there is none to accept or refuse.
    {"acceptFriendRequest", [](const Json&) { return outcome(false); }},
    {"refuseFriendRequest", [](const Json&) { return outcome(false); }},
    {"readFriendRequest", readFriendRequest},
    {"removeFriend", removeFriend},
    {"modifyFriendNoteName", modifyFriendNoteName},
    {"modifyFriendOrgLabel", modifyFriendOrgLabel},

    {"addSpecialAttention", addSpecialAttention},
    {"deleteSpecialAttention", deleteSpecialAttention},
    {"getSpecialAttentionList", getSpecialAttentionList},

    {"getServiceList", [](const Json&) { return toJsonArrayText(contacts().GetServiceList()); }},
};

void runAndAnswer(const Method& method, const KVNWebJSDataPtr& call) {
    call->result = method.run(jsonParse(call->params));
    LOG_DEBUG("{}:{}", method.name, call->result);
    bridge::answer(call);
}

} // namespace

KVNJSProcContactModule::KVNJSProcContactModule() {
    for (const Method& method : kMethods)
        registerMethod(method.name, std::bind_front(runAndAnswer, std::cref(method)));
    registerMethod("setUnreadFriendRequestCount", setUnreadFriendRequestCount);
    registerMethod("getServiceByServiceType", getServiceByServiceType);
}
