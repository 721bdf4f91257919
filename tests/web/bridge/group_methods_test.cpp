// Managing groups from a page.

#include "business/message/groups/group_basics.h"
#include "business/message/message_events.h"
#include "store/tables/group_application_table.h"
#include "tests/support/bridge/test_page.h"
#include "tests/support/platform/platform.h"
#include "tests/support/test.h"

using namespace sandbox;
using nlohmann::json;

namespace {

constexpr int kRefused = 612;
const json kDone{{"result", true}, {"retcode", 0}};

json entry(const char* uid, const char* name = "") {
    return {{"userId", uid}, {"userName", name}};
}

/// The user is 李娜 and owns "Team A-1", with 王磊 and 张伟 in it.
class GroupMethods : public testing::Test {
protected:
    GroupMethods() {
        CIMMessageBiz::instance();
        page.listen(MessageEvent::kSyncFinished);
        page.listen(MessageEvent::kNewMessage);
        page.listen("contact.user.syncfinish");
        platform.signIn();
        // The first directory brings a second one.
        page.nextEvent(MessageEvent::kSyncFinished);
        page.nextEvent(MessageEvent::kSyncFinished);
        // The organisations come first and bring that second synchronisation; the user's own name in them, which
        // the group tips read, comes with the departments' users, which may still be on their way.
        page.nextEvent("contact.user.syncfinish");
    }

    /// About the team, unless the parameters name another group.
    json call(const char* method, json params = json::object()) {
        params.emplace("groupId", std::to_string(groupId));
        return page.call("chat", method, params).json();
    }
    json detail() { return call("getGroupDetail", {{"userCount", 0}}); }
    KVNDB::TqChatInfo chat() const { return *CIMMessageBiz::GetDbChatInfo(groupChatId(groupId)); }
    void refuseNext(const char* method) { platform.rpc().failNext(method, RpcFault::refusal(kRefused)); }

    void apply(int64_t group, const char* uid, const char* name, int64_t time) {
        const auto board = platform.switchboard();
        board->world.accounts.at(kEmployee).applications.push_back(
            {.groupId = group, .uid = uid, .name = name, .groupName = "Team", .createTime = time});
        const KVNS::ChatMsgBody notice{.type = KVNS::kApplicationsChanged};
        board->push(kEmployee, group, {board->world.tick(), uid, KVNS::MsgKind::kNotice, Lorq::pack(notice)});
    }
    static KVNDB::TqChatInfo applicationsChat() {
        const auto row = chatTable().SelectByChatId(kApplicationsChatId);
        return row ? *row : KVNDB::TqChatInfo();
    }
    int statusOf(const char* uid) const {
        return KVNDB::TqApplyMessageDao::instance()->SelectByGroupAndUid(groupId, uid)->status;
    }

    /// From 王磊 to the team, naming the user.
    void mention(const std::string& text) {
        {
            const auto board = platform.switchboard();
            const KVNS::ChatMsgBody body{.seqId = board->world.tick(),
                                         .type = KVNS::ContentType::kText,
                                         .content = text,
                                         .extdata = json{{"atUserIds", {kEmployee}}}.dump()};
            board->post(board->world.groupChat(groupId), {.fromId = kColleague, .content = Lorq::pack(body)});
        }
        page.nextEvent(MessageEvent::kNewMessage);
    }

    test::Platform platform;
    const int64_t groupId = platform.world()->createGroup("Team A-1", {kEmployee, kColleague, kAdministrator}).id;
    test::TestPage page;
};

TEST_F(GroupMethods, EachChangeNeedsTheServersConsent) {
    const json wang = json::array({entry(kColleague, "王磊")});
    const json zhang = json::array({entry(kAdministrator, "张伟")});
    const struct {
        const char* method;
        const char* remoteMethod;
        json params;
        /// Where it shows in the group's record.
        const char* pointer;
        json value;
        const char* tip = nullptr;
    } cases[] = {
        {"modifyGroupName", "modifyGroupName", {{"name", "Crew"}}, "/groupName", "Crew", "李娜将群名称修改为：Crew"},
        {"modifyGroupNotice", "modifyGroupNotice", {{"notice", "Lunch"}}, "/groupNotice", "Lunch", "你修改了群公告"},
        {"modifyGroupRemark", "setGroupRemark", {{"remark", "Ops"}}, "/groupRemark", "Ops"},
        {"modifyGroupAvatarUrl", "setGroupAvatar", {{"groupAvatar", "pic"}}, "/groupAvatar", "pic", "你修改了群头像"},
        {"modifyGroupType",
         "modifyGroupType",
         {{"type", 5}, {"orgId", kOrganisation}},
         "/orgId",
         "7001",
         "你将本群转为“沙盒科技”的内部群"},
        {"modifyShowWatermark",
         "modifyGroupBackMask",
         {{"groupId", 0}, {"id", groupChatId(groupId)}, {"showWatermark", true}},
         "/backMask",
         true},
        {"modifyGroupCanAtAll", "modifyGroupAt", {{"canAtAll", false}}, "/canAtAll", false},
        {"modifyOnlyOwnerCanInvite", "modifyGroupJoinOnlyAdmin", {{"onlyOwner", true}}, "/joinOnlyAdmin", true},
        {"modifyJoinGroupNeedVerify", "modifyGroupJoinAuth", {{"needVerify", true}}, "/joinAuth", true},
        {"modifyMemberCanSendBida", "modifyGroupBida", {{"canSendBida", false}}, "/canSendBiDa", false},
        {"modifyAutoFeedback", "modifyGroupFeedback", {{"autoFeedback", true}}, "/autoFeedback", true},
        {"modifyGroupStick", "modifyGroupStick", json::object(), "/canStickMsg", true},
        {"modifyGroupCanSeeHistoryMsg", "modifyViewHistoryMsg", {{"historyType", 2}}, "/viewHistoryMsg", 2},
        {"modifyTeacherSubject",
         "modifyTeacherSubject",
         {{"userId", kColleague}, {"subject", "Art"}},
         "/avatarUser/1/subject",
         "Art"},
        {"addGagMembers", "gagGroupMember", {{"members", wang}}, "/avatarUser/1/isGag", true, "王磊被李娜禁言"},
        {"removeGagMembers", "gagGroupMember", {{"members", wang}}, "/avatarUser/1/isGag", false, "王磊被李娜解除禁言"},
        {"setGagMembers", "gagGroupMember", {{"members", zhang}}, "/avatarUser/2/isGag", true, "张伟被李娜禁言"},
        {"setGagMembers", "gagGroupMember", json::object(), "/avatarUser/2/isGag", false, "张伟被李娜解除禁言"},
        {"addGroupAdmin",
         "addGroupAdmin",
         {{"addMembers", {kColleague, kLoner}}},
         "/avatarUser/1/isAdmin",
         true,
         "你将王磊设为群管理员"},
        {"addGroupAdmin",
         "addGroupAdmin",
         {{"removeMembers", {kColleague}}},
         "/avatarUser/1/isAdmin",
         false,
         "你取消了王磊的群管理员身份"},
        {"deleteMembersFromGroup",
         "kickoutMembers",
         {{"members", zhang}},
         "/allMemberCount",
         2,
         "李娜将张伟移出了群聊"},
        {"addMembersToGroup", "addMembers", {{"members", zhang}}, "/allMemberCount", 3, "李娜邀请张伟加入了群聊"},
        {"modifyNickNameInGroup", "modifyNick", {{"nickName", "Nana"}}, "/myNickName", "Nana"},
        {"modifyGroupOwner",
         "modifyGroupCreator",
         {{"owner", entry(kColleague)}},
         "/creatorName",
         "王磊",
         "王磊已成为新群主"},
        {"quitGroup", "quitGroup", json::object(), "/disabled", true, "你退出了群聊"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.method);
        const json before = detail();
        const std::string summary = chat().lastMsgSummary;
        const json::json_pointer field(each.pointer);
        ASSERT_NE(before.at(field), each.value);

        refuseNext(each.remoteMethod);
        EXPECT_EQ(call(each.method, each.params)["retcode"], kRefused);
        EXPECT_EQ(detail(), before);
        EXPECT_EQ(chat().lastMsgSummary, summary);

        EXPECT_EQ(call(each.method, each.params)["result"], true);
        EXPECT_EQ(detail().at(field), each.value);
        EXPECT_EQ(chat().lastMsgSummary, each.tip ? each.tip : summary);
    }
    EXPECT_THAT(page.events(MessageEvent::kNewMessage), testing::IsEmpty());
    EXPECT_FALSE(chat().haveNewNotice);
}

TEST_F(GroupMethods, KeepsItsOddAnswers) {
    const char* const refusal = R"({"result":false,"retcode":-1})";
    const struct {
        const char* method;
        const char* params;
        const char* error;
        const char* result;
    } cases[] = {
        {"createGroup", R"({"groupName":"A","members":[{"userName":"no id"}]})", "请选择群成员", refusal},
        {"createGroup", R"({"groupName":" \n","members":[{"userId":7}]})", "群名称不能为空", refusal},
        {"addMembersToGroup", R"({"groupId":0})", "群ID无效", refusal},
        {"deleteMembersFromGroup", R"({"groupId":7})", "请选择群成员", refusal},
        {"destroyGroup", R"({"groupId":7})", "", refusal},
        {"modifyGroupOwner", R"({"groupId":7,"owner":{}})", "", refusal},
        {"modifyGroupType", R"({"groupId":7,"type":5})", "", refusal},
        {"addGagMembers", R"({"groupId":7})", "", R"({"result":true,"retcode":0})"},
        {"getGroupDetail", R"({"groupId":7,"local":false})", "", "{}"},
        {"batchGetGroupDetail", R"({"groupIds":["7"]})", "", R"({"result":true})"},
        {"getGroupMembersBatch", "{}", "", R"({"hasMore":false,"members":[],"result":true})"},
        {"getAllGagMembers", "{}", "", R"({"hasMore":false,"members":[]})"},
        {"getClassGroupApps", "{}", "", R"({"groupApps":[]})"},
        {"getApplyJoinGroupMessageListByChatId", "{}", "", R"({"data":{"bEnd":true},"retcode":0})"},
        {"markGroupApplyReadStatus", "{}", "", R"({"result":false})"},
        {"agreeToJoinGroup", R"({"groupId":7})", "该群不存在或已解散",
         R"({"errorInfo":"该群不存在或已解散","result":false,"retcode":601})"},
    };
    for (const auto& each : cases) {
        const test::Answer answer = page.await(page.sendText("chat", each.method, each.params));
        EXPECT_EQ(answer.errMsg, each.error) << each.method;
        EXPECT_EQ(answer.result, each.result) << each.method;
    }
}

TEST_F(GroupMethods, ReportsOnlyTheFailuresThatMatter) {
    refuseNext("clearGroupUnreadMsgCount");
    EXPECT_EQ(call("modifyGroupName", {{"name", "Crew"}}), kDone);

    ASSERT_EQ(call("addGagMembers", {{"members", {entry(kColleague)}}}), kDone);
    refuseNext("gagGroupMember");
    EXPECT_EQ(call("setGagMembers", {{"members", {entry(kAdministrator)}}})["retcode"], kRefused);
    EXPECT_EQ(call("getAllGagMembers")["members"], json::array());
}

TEST_F(GroupMethods, JoinsOnInvitationAndDissolves) {
    const int64_t other = platform.world()->createGroup("Other", {kColleague}).id;
    EXPECT_EQ(call("agreeToJoinGroup", {{"groupId", other}, {"fromUid", kColleague}, {"orgId", kOrganisation}}), kDone);
    EXPECT_EQ(CIMMessageBiz::GetDbChatInfo(groupChatId(other))->lastMsgSummary, "李娜加入了群聊");
    EXPECT_EQ(call("getAllGroups").size(), 2);

    EXPECT_EQ(call("destroyGroup"), kDone);
    EXPECT_TRUE(chat().disabled);
    const json remaining = call("getAllGroups");
    ASSERT_EQ(remaining.size(), 1);
    EXPECT_EQ(remaining[0]["groupId"], std::to_string(other));
}

TEST_F(GroupMethods, MentionsComePageByPage) {
    for (const char* text : {"first", "second", "third"})
        mention(text);
    const auto listed = [&](const json& params) {
        const json data = call("getAtMeMessageList", params)["data"];
        std::vector<std::string> texts;
        for (const json& message : data["msgList"])
            texts.push_back(message["content"]);
        return std::pair(texts, data["bEnd"].get<bool>());
    };
    using Page = std::pair<std::vector<std::string>, bool>;

    const json newest = call("getAtMeMessageList", {{"count", 2}})["data"]["msgList"];
    EXPECT_EQ(listed({{"count", 2}}), Page({"third", "second"}, false));
    EXPECT_EQ(listed({{"count", 2}, {"lastMsgId", newest[1]["msgId"]}}), Page({"first"}, true));
    EXPECT_EQ(listed({{"lastMsgId", newest[1]["msgId"]}, {"forward", true}}), Page({"third"}, true));
    EXPECT_EQ(listed({{"count", 2}, {"forward", true}}), Page({"first", "second"}, false));
}

TEST_F(GroupMethods, ApplicationsComeAndGo) {
    apply(groupId, kLoner, "陈静", 1000);
    apply(groupId, kRobot, "小助手", 2000);
    ASSERT_EVENTUALLY(applicationsChat().lastMsgSummary == "小助手申请加入Team");
    EXPECT_EQ(applicationsChat().unreadCount, 1);
    EXPECT_EQ(applicationsChat().chatName, "入群申请");
    const json first = call("getApplyJoinGroupMessageListByChatId", {{"count", 1}})["data"];
    EXPECT_EQ(first["msgList"][0]["uid"], kRobot);
    EXPECT_EQ(first["bEnd"], false);
    const json second = call("getApplyJoinGroupMessageListByChatId", {{"count", 1}, {"createTime", "2000"}})["data"];
    EXPECT_EQ(second["msgList"][0]["uid"], kLoner);
    EXPECT_EQ(second["bEnd"], true);
    EXPECT_EQ(call("markGroupApplyReadStatus", {{"uid", kLoner}})["result"], true);

    for (const char* method : {"passJoinApply", "rejectJoinApply", "delJoinApply"}) {
        refuseNext(method);
        EXPECT_EQ(call(method, {{"applyUid", kLoner}})["result"], false) << method;
        EXPECT_EQ(statusOf(kLoner), 0) << method;
    }
    EXPECT_EQ(detail()["allMemberCount"], 3);
    EXPECT_EQ(call("passJoinApply", {{"applyUid", kLoner}, {"applyName", "陈静"}}), kDone);
    EXPECT_EQ(statusOf(kLoner), 1);
    EXPECT_EQ(detail()["allMemberCount"], 4);
    EXPECT_EQ(call("rejectJoinApply", {{"applyUid", kRobot}}), json({{"result", true}, {"errorMsg", ""}}));
    EXPECT_EQ(statusOf(kRobot), 3);

    EXPECT_EQ(call("delJoinApply", {{"applyUid", kRobot}}), kDone);
    EXPECT_EQ(applicationsChat().lastMsgSummary, "陈静申请加入Team");
    EXPECT_FALSE(applicationsChat().isHidden);
    EXPECT_EQ(call("delJoinApply", {{"applyUid", kLoner}}), kDone);
    EXPECT_TRUE(applicationsChat().isHidden);
}

TEST_F(GroupMethods, ApplicationsWithLookAlikeKeysStayApart) {
    apply(12, "34", "A", 1);
    apply(123, "4", "B", 2);
    EXPECT_EQ(call("getApplyJoinGroupMessageListByChatId")["data"]["msgList"].size(), 2);
    platform.world()->accounts.at(kEmployee).applications.pop_back();
    EXPECT_EVENTUALLY(call("getApplyJoinGroupMessageListByChatId")["data"]["msgList"].size() == 1);
}

TEST_F(GroupMethods, SearchesGroupsAndMembers) {
    ASSERT_EQ(call("createGroup", {{"groupName", "TeamA"}, {"members", {entry(kColleague)}}})["result"], true);
    const auto search = [&](const char* keyword, int count) {
        return page.call("search", "searchContent", {{"keyword", keyword}, {"type", 3}, {"resultCount", count}})
            .json()["groups"];
    };
    EXPECT_EQ(search("Team A", 6)["data"].size(), 2);
    EXPECT_EQ(search("Team A", 1)["data"][0]["groupName"], "TeamA");
    EXPECT_EQ(search("Team A", 1)["hasMore"], true);
    call("modifyGroupRemark", {{"remark", "Night Ops"}});
    EXPECT_EQ(search("nightops", 6)["data"][0]["groupName"], "Team A-1");

    const json found = page.call("search", "searchGroupMember", {{"groupId", groupId}, {"keyword", "Wang L"}}).json();
    EXPECT_EQ(found["validKeyword"], "wangl");
    ASSERT_EQ(found["members"].size(), 1);
    EXPECT_EQ(found["members"][0]["userId"], kColleague);
}

} // namespace
