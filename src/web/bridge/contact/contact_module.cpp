#include "web/bridge/contact/contact_module.h"

#include "base/log.h"
#include "base/login_context.h"
#include "base/web_events.h"
#include "business/contacts/contacts_biz.h"
#include "business/session/login_biz.h"
#include "net/services/directory.h"
#include "store/settings/config_biz.h"
#include "store/settings/config_keys.h"
#include "web/bridge/calls.h"
#include "web/bridge/params.h"

using bridge::Params;
using JSONHelper::toJsonArrayText;
using namespace KVNDB;

namespace {

using Json = nlohmann::json;

constexpr int kNone = -1;
constexpr int kRequestIsRead = 2;

CContactsBiz& contacts() {
    return *CContactsBiz::instance();
}

std::string outcome(bool succeeded) {
    return jsonDump({{"result", succeeded}});
}

// The directory

std::string childDepartments(const Params& params) {
    return toJsonArrayText(contacts().GetChildDeptsByOrgIdAndDeptId(params.int64("orgId"), params.int64("deptId")));
}

std::string members(const Params& params, int pageId = kNone, int pageCount = kNone) {
    return toJsonArrayText(
        contacts().GetDeptUsersByOrgIdAndDeptId(params.int64("orgId"), params.int64("deptId"), pageId, pageCount));
}

std::string getDeptsAndUsersByOrgIdAndDeptId(const Params& params) {
    const std::string departments = childDepartments(params);
    return R"({"depts":)" + departments + R"(,"users":)" + members(params) + '}';
}

std::string getChildDeptsByOrgIdAndDeptId(const Params& params) {
    return R"({"depts":)" + childDepartments(params) + '}';
}

std::string getDeptUsersByOrgIdAndDeptId(const Params& params) {
    return R"({"users":)" + members(params, params.int32("pageId", kNone), params.int32("pageCount", kNone)) + '}';
}

std::string getUsersByDepartmentIds(const Params& params) {
    std::vector<int64_t> deptIds;
    for (const Json& id : params.listIfAny<Json>("deptIds")) {
        const std::optional<int64_t> number = id.is_boolean() ? id.get<bool>() : jsonToWholeNumber(id);
        // Not even a number that 64 bits hold can be a department's.
        if (!number)
            return "[]";
        deptIds.push_back(*number);
    }
    return toJsonArrayText(
        contacts().GetUsersByDepartmentIds(params.int64("orgId", kNone), deptIds, params.flag("isRecursive")));
}

std::string getMyDetail(const Params& params) {
    TQUIOrgUserBrief detail = contacts().GetMyDetail(params.int64("orgId", kNone));
    if (detail.uid.empty())
        return {};
    detail.name = LoginContext::current().userNickname().toStdString();
    return detail.toJson();
}

std::string getUserDetailByUserId(const Params& params) {
    return toJsonArrayText(contacts().GetUserDetailByUserId(params.int64("orgId", kNone), params.int64("deptId", kNone),
                                                            params.text("userId")));
}

std::string getUserDetails(const Params& params) {
    return toJsonArrayText(contacts().GetUserDetails(params.text("uids")));
}

/// The pages number the kinds of organisation differently.
int shownTypeOf(const TqOrganization& organisation) {
    if (organisation.orgType == TqOrganization::kWithoutDepartments)
        return 1;
    return organisation.industryType == 1 ? 3 : 2;
}

std::string getOrgList(const Params&) {
    std::vector<TQUIOrgBrief> organisations = contacts().GetAllOrgnaztions(0);
    for (TQUIOrgBrief& organisation : organisations)
        organisation.orgType = shownTypeOf(organisation);
    return toJsonArrayText(organisations);
}

std::string getOrgOrDepartmentInfo(const Params& params) {
    return contacts().GetOrgOrDepartmentInfo(params.int64("orgId", kNone), params.int64("deptId", kNone)).toJson();
}

std::string changeOrgnization(const Params& params) {
    CGlobalConfigBiz::instance()->setInt64(KVN_USER_LAST_SELECTED_ORGID_KEY +
                                               ('_' + CLoginBiz::instance()->GetUserId()),
                                           QString::fromStdString(params.text("orgId")).toLongLong());
    return "{}";
}

// Friends. The local tables follow only what the server has accepted.

bool accepted(const char* method, int code) {
    if (code != 0)
        LOG_ERROR("FriendCenterClient::get()->{} error {}", method, code);
    return code == 0;
}

std::string readFriendRequest(const Params& params) {
    const auto uids = params.listIfAny<std::string>("uids");
    if (!accepted("readRequestList", FriendCenterClient::get()->readRequestList(uids)))
        return outcome(false);
    for (const std::string& uid : uids)
        TqFriendrequestDao::instance()->UpdateRequestReadType(uid, RequestReadType{kRequestIsRead});
    return outcome(true);
}

std::string removeFriend(const Params& params) {
    const std::string uid = params.text("userId");
    int64_t unused = 0;
    return outcome(accepted("removeFriend", FriendCenterClient::get()->removeFriend(uid, unused)) &&
                   TqFriendDao::instance()->DeleteByUid(uid));
}

std::string modifyFriendNoteName(const Params& params) {
    const std::string uid = params.text("userId");
    const std::string name = params.text("newNoteName");
    int64_t unused = 0;
    return outcome(
        accepted("modifyFriendNoteName", FriendCenterClient::get()->modifyFriendNoteName(uid, name, unused)) &&
        TqFriendDao::instance()->UpdateNoteNameByUid(uid, NoteNameInfos{name}));
}

std::string modifyFriendOrgLabel(const Params& params) {
    const std::string uid = params.text("userId");
    const std::string label = params.text("newOrgLabel");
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

std::string followedUid(const Params& params) {
    const std::string uid = params.text("uid");
    return uid.empty() ? "0" : uid;
}

std::string versionedOutcome(bool succeeded, int64_t newVersion) {
    return jsonDump({{"data", {{"newVersion", newVersion}}}, {"result", succeeded}});
}

std::string addSpecialAttention(const Params& params) {
    int64_t newVersion = 0;
    const bool added = contacts().addSpecialAttention(followedUid(params), params.text("name"), /*isRemind=*/false,
                                                      /*fullScreenRemind=*/true, /*isSmsRemind=*/true, {}, newVersion);
    return versionedOutcome(added, newVersion);
}

std::string deleteSpecialAttention(const Params& params) {
    int64_t newVersion = 0;
    const bool deleted = contacts().deleteSpecialAttention(followedUid(params), newVersion);
    return versionedOutcome(deleted, newVersion);
}

std::string getSpecialAttentionList(const Params&) {
    Json followed = Json::array();
    contacts().getSpecialAttentionList(followed);
    return jsonDump(followed);
}

// Public services

void getServiceByServiceType(const KVNWebJSDataPtr& call) {
    const int32_t type = Params(jsonParse(call->params)).int32("serviceType", kNone);
    if (type <= 0)
        return bridge::fail(call, "wrong param " + call->params);
    call->result = toJsonArrayText(contacts().GetServiceByServiceType(type));
    bridge::answer(call);
}

} // namespace

KVNJSProcContactModule::KVNJSProcContactModule() {
    addTextMethods({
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

        {"getFriends", [](const Params&) { return toJsonArrayText(contacts().GetFriends()); }},
        {"getFriendRequest", [](const Params&) { return toJsonArrayText(contacts().GetFriendRequests()); }},
        // The client receives no friend requests, so there is none to accept or refuse.
        {"acceptFriendRequest", [](const Params&) { return outcome(false); }},
        {"refuseFriendRequest", [](const Params&) { return outcome(false); }},
        {"readFriendRequest", readFriendRequest},
        {"removeFriend", removeFriend},
        {"modifyFriendNoteName", modifyFriendNoteName},
        {"modifyFriendOrgLabel", modifyFriendOrgLabel},

        {"addSpecialAttention", addSpecialAttention},
        {"deleteSpecialAttention", deleteSpecialAttention},
        {"getSpecialAttentionList", getSpecialAttentionList},

        {"getServiceList", [](const Params&) { return toJsonArrayText(contacts().GetServiceList()); }},
    });
    registerMethod("setUnreadFriendRequestCount", setUnreadFriendRequestCount);
    registerMethod("getServiceByServiceType", getServiceByServiceType);
}

void KVNJSProcContactModule::addCallMethod(const char* name, CallMethod method) {
    KVNJSProcessModule::addCallMethod(name, [name, method](const Params& params, KVNWebJSData& call) {
        method(params, call);
        LOG_DEBUG("{}:{}", name, call.result);
    });
}
