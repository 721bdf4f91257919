// Reading and managing groups, and the applications to join them.

#include "base/strings.h"
#include "business/message/groups/applications.h"
#include "business/message/groups/group_operations.h"
#include "business/message/groups/group_queries.h"
#include "business/session/login_biz.h"
#include "web/bridge/chat/chat_module.h"

using bridge::Params;
using JSONHelper::toJsonArray;
using nlohmann::json;
using namespace groups;

namespace {

constexpr int kNone = -1;
constexpr int kDefaultUserCount = 5;
constexpr int kDefaultApplicationCount = 15;

int64_t groupOf(const Params& params) {
    return params.int64("groupId", kNone);
}

/// The answer of a method that changes a group.
json codeAnswer(int code) {
    return {{"result", code == 0}, {"retcode", code}};
}

void require(bool condition, const char* textKey) {
    if (!condition)
        throw KVNJSProcChatModule::Refusal{textKey, R"({"result":false,"retcode":-1})"};
}

/// What is no array has none.
const json::array_t& elementsOf(const json& value) {
    static const json::array_t kNoElements;
    return value.is_array() ? value.get_ref<const json::array_t&>() : kNoElements;
}

/// Leaves out those without an id.
Members parseMembers(const Params& params) {
    Members members;
    for (const json& element : elementsOf(params["members"])) {
        MemberInfo member;
        member.userId = jsonToString(jsonMember(element, "userId"));
        member.userName = jsonToString(jsonMember(element, "userName"));
        member.isActivate = jsonToBool(jsonMember(element, "isActive"));
        member.role = static_cast<int32_t>(jsonToInt64(jsonMember(element, "role")));
        if (!member.userId.empty())
            members.push_back(std::move(member));
    }
    return members;
}

Members requiredMembers(const Params& params) {
    Members members = parseMembers(params);
    require(!members.empty(), "ls_sdk_group_wrong_members");
    return members;
}

int64_t requiredGroup(const Params& params) {
    require(groupOf(params) > 0, "ls_sdk_group_wrong_group_id");
    return groupOf(params);
}

UserIds userIdsIn(const json& list) {
    UserIds userIds;
    std::ranges::transform(elementsOf(list), std::back_inserter(userIds), jsonToString);
    return userIds;
}

// Reading

std::string getGroupDetail(const Params& params) {
    TQGroup group = GetGroupDetail(params.int64("groupId"), params.int32("userCount", kDefaultUserCount),
                                   !params.flag("local", true));
    return group.groupId > 0 ? group.toJson() : "{}";
}

json batchGetGroupDetail(const Params& params) {
    json answer = outcome(true);
    for (const std::string& id : params.list<std::string>("groupIds")) {
        TQGroup group = GetGroupDetail(std::atoll(id.c_str()), params.int32("userCount", kDefaultUserCount), false);
        if (group.groupId > 0)
            answer["data"].push_back(JSONHelper::toJsonValue(group));
    }
    return answer;
}

json memberPage(int64_t groupId, const Params& params, bool onlyGag) {
    const auto page = GetAllGagMembers(groupId, params.int32("count"), params.int32("startPos"), onlyGag);
    return {{"members", toJsonArray(page.items)}, {"hasMore", page.hasMore}};
}

json getGroupMembersBatch(const Params& params) {
    json answer = memberPage(params.int64("groupId"), params, false);
    answer["result"] = true;
    return answer;
}

json getClassGroupApps(const Params& params) {
    return {{"groupApps", toJsonArray(GetClassGroupApps(params.int64("orgId", kNone), params.int64("groupId")))}};
}

// The group and its members

json createGroup(const Params& params) {
    const Members members = requiredMembers(params);
    const std::string name = trimBlanksAndNewlines(params.text("groupName"));
    require(!name.empty(), "ls_sdk_group_wrong_group_name");
    int64_t groupId = 0;
    UserIds realUids;
    const int code = CreateGroup(name, members, params.int32("groupType"), params.int64("orgId", kNone),
                                 params.text("groupAvatar"), groupId, realUids);
    json answer = codeAnswer(code);
    if (code == 0)
        answer.update({{"groupId", std::to_string(groupId)}, {"realUids", realUids}});
    return answer;
}

json addMembersToGroup(const Params& params) {
    const int64_t groupId = requiredGroup(params);
    UserIds realUids;
    json answer = codeAnswer(AddMembersToGroup(groupId, requiredMembers(params), realUids));
    answer["realUids"] = realUids;
    return answer;
}

json deleteMembersFromGroup(const Params& params) {
    const int64_t groupId = requiredGroup(params);
    return codeAnswer(DeleteMembersFromGroup(groupId, requiredMembers(params)));
}

void agreeToJoinGroup(const Params& params, KVNWebJSData& call) {
    const int code =
        AgreeToJoinGroup(groupOf(params), params.text("fromUid"), params.int64("orgId", kNone), call.errMsg);
    json answer = codeAnswer(code);
    if (code != 0)
        answer["errorInfo"] = call.errMsg;
    call.result = jsonDump(answer);
}

json modifyGroupOwner(const Params& params) {
    MemberInfo owner;
    owner.fromJson(params["owner"]);
    return codeAnswer(ChangeGroupOwner(groupOf(params), owner));
}

json addGroupAdmin(const Params& params) {
    return codeAnswer(
        AddGroupAdmin(groupOf(params), userIdsIn(params["addMembers"]), userIdsIn(params["removeMembers"])));
}

template <auto kOperation>
json withGroup(const Params& params) {
    return codeAnswer(kOperation(groupOf(params)));
}

template <auto kOperation>
json withMembers(const Params& params) {
    return codeAnswer(kOperation(groupOf(params), parseMembers(params)));
}

// Settings

struct TextSetting {
    const char* method;
    const char* key;
    int (*change)(int64_t, const std::string&);
};

constexpr TextSetting kTextSettings[] = {
    {"modifyGroupName", "name", ChangeGroupName},
    {"modifyGroupNotice", "notice", ChangeGroupNotice},
    {"modifyGroupRemark", "remark", ChangeGroupRemark},
    {"modifyGroupAvatarUrl", "groupAvatar", ChangeGroupAvatarUrl},
    {"modifyNickNameInGroup", "nickName", ModifyNickNameInGroup},
};

struct FlagSetting {
    const char* method;
    const char* key;
    int (*change)(int64_t, bool);
    bool whenAbsent = false;
};

constexpr FlagSetting kFlagSettings[] = {
    {"modifyGroupCanAtAll", "canAtAll", ChangeCanAtAll},
    {"modifyOnlyOwnerCanInvite", "onlyOwner", ChangeJoinOnlyAdmin},
    {"modifyJoinGroupNeedVerify", "needVerify", ChangeJoinAuth},
    {"modifyMemberCanSendBida", "canSendBida", ChangeCanSendBiDa},
    {"modifyAutoFeedback", "autoFeedback", ChangeAutoFeedback},
    {"modifyGroupCanPrivateChat", "canPrivateChat", ChangeGroupCanPrivateChat},
    {"modifyGroupStick", "isOpen", ModifyGroupStick, true},
};

json modifyGroupType(const Params& params) {
    const int64_t orgId = params.int64("orgId", kNone);
    return codeAnswer(ChangeGroupType(groupOf(params), params.int32("type", kNone),
                                      orgId == 0 ? CLoginBiz::instance()->GetCurrentOrgId() : orgId));
}

/// The group may also be named by its chat.
json modifyShowWatermark(const Params& params) {
    int64_t groupId = groupOf(params);
    if (const std::string id = params.text("id"); groupId <= 0 && !id.empty())
        groupId = std::atoll(id.c_str() + (id.starts_with('g') ? 1 : 0));
    return codeAnswer(ChangeShowWatermark(groupId, params.flag("showWatermark")));
}

json modifyGroupCanSeeHistoryMsg(const Params& params) {
    return codeAnswer(ModifyGroupCanSeeHistoryMsg(groupOf(params), params.int32("historyType", kNone)));
}

json modifyTeacherSubject(const Params& params) {
    return codeAnswer(ModifyTeacherSubject(groupOf(params), params.text("userId"), params.text("subject"),
                                           params.int64("subjectId", kNone)));
}

// Applications

json getApplications(const Params& params) {
    return pageAnswer(GetApplyJoinGroupMessageList(
        params.int64("createTime"), params.int32("count", kDefaultApplicationCount), params.flag("forward")));
}

json passApplication(const Params& params) {
    return codeAnswer(passJoinApply(params.int64("groupId"), params.text("applyUid"), params.text("applyName")).code);
}

json deleteApplication(const Params& params) {
    const Decision decision = delJoinApply(params.int64("groupId"), params.text("applyUid"));
    return {{"result", decision.stored}, {"retcode", decision.code}};
}

json rejectApplication(const Params& params) {
    return {{"result", rejectJoinApply(params.int64("groupId"), params.text("applyUid")).stored}, {"errorMsg", ""}};
}

json markApplicationRead(const Params& params) {
    return outcome(MarkGroupApplyReadStatus(params.text("uid"), params.int64("groupId"), true));
}

} // namespace

void registerGroupMethods(KVNJSProcChatModule& module) {
    module.addTextMethods({
        {"getAllGroups", [](const Params&) { return JSONHelper::toJsonArrayText(GetAllGroups()); }},
        {"getGroupDetail", getGroupDetail},
    });
    module.addMethods({
        {"batchGetGroupDetail", batchGetGroupDetail},
        {"getGroupMembersBatch", getGroupMembersBatch},
        {"getAllGagMembers", [](const Params& params) { return memberPage(groupOf(params), params, true); }},
        {"getClassGroupApps", getClassGroupApps},

        {"createGroup", createGroup},
        {"quitGroup", withGroup<QuitGroup>},
        {"destroyGroup", withGroup<DestroyGroup>},
        {"addMembersToGroup", addMembersToGroup},
        {"deleteMembersFromGroup", deleteMembersFromGroup},
        {"modifyGroupOwner", modifyGroupOwner},
        {"addGroupAdmin", addGroupAdmin},
        {"addGagMembers", withMembers<AddGagMembers>},
        {"removeGagMembers", withMembers<RemoveGagMembers>},
        {"setGagMembers", withMembers<SetGagMembers>},

        {"modifyGroupType", modifyGroupType},
        {"modifyShowWatermark", modifyShowWatermark},
        {"modifyGroupCanSeeHistoryMsg", modifyGroupCanSeeHistoryMsg},
        {"modifyTeacherSubject", modifyTeacherSubject},

        {"getApplyJoinGroupMessageListByChatId", getApplications},
        {"passJoinApply", passApplication},
        {"delJoinApply", deleteApplication},
        {"rejectJoinApply", rejectApplication},
        {"markGroupApplyReadStatus", markApplicationRead},
    });
    module.addCallMethod("agreeToJoinGroup", agreeToJoinGroup);

    for (const TextSetting& setting : kTextSettings) {
        module.addCallMethod(setting.method, [&setting](const Params& params, KVNWebJSData& call) {
            call.result = jsonDump(codeAnswer(setting.change(groupOf(params), params.text(setting.key))));
        });
    }
    for (const FlagSetting& setting : kFlagSettings) {
        module.addCallMethod(setting.method, [&setting](const Params& params, KVNWebJSData& call) {
            const bool value = params.flag(setting.key, setting.whenAbsent);
            call.result = jsonDump(codeAnswer(setting.change(groupOf(params), value)));
        });
    }
}
