#include "business/message/groups/tips.h"
#include "store/settings/config_biz.h"
#include "tests/business/message/groups/groups_fixture.h"

using namespace KVNS;
using Lorq::pack;
using MessageEvent::kNewMessage;
using sandbox::kLoner;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using GroupNotices = Groups;

constexpr int kNotStored = 0;
const GroupMemberInfo kMe{kEmployee, "李娜"};
const GroupMemberInfo kZhang{kAdministrator, "张伟"};
const GroupMemberInfo kChen{kLoner, "陈静"};

std::string byWang(GroupMembers members) {
    return pack(OptBatchGroupMsg{kColleague, "王磊", std::move(members)});
}

std::string textByWang(const char* text) {
    return pack(ModifyGroupInfoStrMsg{kColleague, "王磊", text});
}

TEST_F(GroupNotices, EachTypeLeavesItsRowsTipAndEvent) {
    signIn();
    const std::string chenJoins = pack(JoinGroupMsg{kLoner, "陈静", kColleague, "王磊"});
    const std::string zhangByWang = pack(OptGroupMsg{kAdministrator, "张伟", kColleague, "王磊"});
    const std::string admins = pack(GroupAdminOptMsg{groupId, kColleague, "王磊", {kMe, kZhang}});
    const std::string unpin = pack(GroupStickCancelMsg{groupId, kColleague, "王磊", 7});
    const auto hasChen = [&] { return member(kLoner).pinyin.starts_with("chenjing"); };
    const auto lacksChen = [&] { return member(kLoner).id == 0; };
    const struct {
        int type;
        std::string record;
        int storedAs;
        std::string tip;
        std::function<bool()> holds = [] { return true; };
    } cases[] = {
        {61, pack(CreateGroupMsg{kColleague, "王磊", "Team"}), 61, "王磊创建了群聊",
         [&] { return memberIds(groupId).size() == 3; }},
        {62, textByWang("Crew"), 62, "王磊将群名称修改为：Crew",
         [&] { return row().groupName == "Crew" && chat(group).chatName == "Crew"; }},
        {63, textByWang("pic"), kNotStored, "", [&] { return row().groupAvatarUrl == "pic"; }},
        {64, pack(AddGroupMemberMsg{.userName = "王磊", .notactiveList = {kChen}}), 64, "王磊邀请陈静加入了群聊",
         [&] { return hasChen() && chat(group).avatarMembers.find("陈静") != std::string::npos; }},
        {67, pack(KickoutMemberMsg{kColleague, "王磊", kLoner, "陈静"}), 67, "陈静被移出了群聊", lacksChen},
        {76, chenJoins, 76, "陈静通过扫描王磊分享的二维码加入了群聊", hasChen},
        {68, pack(QuitGroupMsg{kLoner, "陈静"}), 68, "陈静退出了群聊", lacksChen},
        {83, chenJoins, 76, "陈静加入了群聊", hasChen},
        {79, pack(OptBatchGroupMsg{"20000", "", {kChen}}), kNotStored, "", lacksChen},
        {79, byWang({kChen}), 79, "陈静被移出了群聊"},
        {70, pack(UnactivatedMemberMsg{{kChen}, 1}), kNotStored, ""},
        {71, textByWang("Lunch"), 71, "王磊修改了群公告",
         [&] { return row().groupNotice == "Lunch" && chat(group).noticeString == "Lunch"; }},
        {72, pack(GroupMemberMsg{{kZhang, kChen}}), 72, "张伟已成为部门主管"},
        {73, pack(GroupMemberMsg{{kZhang}}), 73, "张伟不再担任部门主管"},
        {74, zhangByWang, 74, "张伟已成为新群主", [&] { return row().creatorId == kAdministrator; }},
        {75, pack(ModifyGroupInfoBoolMsg{kColleague, "王磊", true}), kNotStored, "",
         [&] { return row().showWatermark && !chat(group).showWatermark; }},
        {77, pack(ModifyGroupInfoMsg{kColleague, "王磊", {.groupName = "Crew", .joinAuth = true}}), kNotStored, "",
         [&] { return row().joinAuth && row().groupAvatarUrl == "pic"; }},
        {80, pack(QuitGroupMsg{kColleague, "Boss"}), kNotStored, "",
         [&] { return member(kColleague).nickName == "Boss"; }},
        {81, byWang({kZhang, kMe}), 81, "你已被王磊禁言",
         [&] { return member(kAdministrator).isGag && chat(group).hasGag; }},
        {82, byWang({kZhang}), 82, "张伟被王磊解除禁言",
         [&] { return !member(kAdministrator).isGag && chat(group).hasGag; }},
        {82, byWang({kMe}), 82, "你已被王磊解除禁言",
         [&] { return !chat(group).hasGag && chat(group).groupType == 0; }},
        {87, pack(ModifyGroupTypeMsg{5, 9, "沙盒", kColleague, "王磊"}), 87, "王磊将本群转为“沙盒”的内部群",
         [&] { return row().type == 5 && row().orgId == 9 && chat(group).groupType == 5; }},
        {208, pack(ModifyGroupTypeMsg{0, 0, "", kEmployee, "李娜"}), 87, "你将本群转为普通群",
         [&] { return chat(group).groupType == 0; }},
        {89, zhangByWang, 89, "王磊将张伟设为群公告管理员"},
        {206, zhangByWang, 206, "王磊取消了张伟的群公告管理员身份"},
        {220, byWang({kMe, kZhang}), 220, "王磊将李娜、张伟设为群公告管理员"},
        {221, byWang({kZhang}), 221, "王磊取消了张伟的群公告管理员身份"},
        {200, pack(GroupStickMsgRecord{1, 7, kColleague, "王磊", {.type = 1, .content = "pinned"}}), kNotStored,
         "王磊 置顶了一条消息",
         [&] {
             const auto record = jsonParse(events.last(kNewMessage)["originMessage"].get<std::string>());
             return record["msgId"] == "7" && record["message"]["content"] == "pinned";
         }},
        {201, unpin, kNotStored, "王磊取消了消息置顶"},
        {202, unpin, kNotStored, "王磊取消了消息置顶"},
        {203, admins, 203, "王磊将李娜、张伟设为群管理员", [&] { return member(kEmployee).isAdmin; }},
        {204, admins, 204, "王磊取消了李娜、张伟的群管理员身份", [&] { return !member(kEmployee).isAdmin; }},
        {205, pack(QuitGroupMsg{kColleague, "Art"}), kNotStored, "",
         [&] { return member(kColleague).subject == "Art"; }},
        {209, pack(ModifyMembersName{kColleague, "王磊", {{{kAdministrator, "张三"}}}}), kNotStored, "",
         [&] {
             return member(kAdministrator).userName == "张三" && member(kAdministrator).pinyin.starts_with("zhangsan");
         }},
        {210, pack(BatchModSubjectMsg{kColleague, "王磊", {{kEmployee, "Maths"}}}), kNotStored, "",
         [&] { return member(kEmployee).subject == "Maths"; }},
        {69, pack(DestroyGroupMsg{kColleague, "王磊"}), 69, "王磊解散了群聊",
         [&] { return row().disabled && chat(group).disabled; }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.type);
        const KVNDB::TqChatInfo before = chat(group);
        const size_t eventsBefore = events.count(kNewMessage);
        const auto stored = findMessage(group, pushNotice(each.type, each.record));
        const bool isStored = each.storedAs != kNotStored;

        EXPECT_TRUE(each.holds());
        EXPECT_EQ(stored ? stored->msgType : kNotStored, each.storedAs);
        EXPECT_EQ(stored ? stored->content : each.tip, each.tip);
        EXPECT_EQ(chat(group).lastMsgSummary, isStored ? each.tip : before.lastMsgSummary);
        EXPECT_EQ(chat(group).unreadCount - before.unreadCount, isStored && each.type != kMembersAdded);
        ASSERT_GT(events.count(kNewMessage), eventsBefore);
        const nlohmann::json event = events.last(kNewMessage);
        EXPECT_EQ(event["chatId"], group);
        EXPECT_TRUE(jsonParse(event["originMessage"].get<std::string>()).is_object());
        if (!each.tip.empty()) {
            EXPECT_EQ(event["content"], each.tip);
        }
    }
}

TEST_F(GroupNotices, OutdatedUnknownAndDamagedOnesChangeNothing) {
    signIn();
    pushNotice(kGroupRenamed, textByWang("Old"), 60'000);
    pushNotice(kBulletinChanged, textByWang("Stale"), 60'000);
    pushNotice(150, textByWang("Unknown"));
    pushNotice(kGroupRenamed, "\x03");
    EXPECT_EQ(row().groupName, "Team");
    EXPECT_EQ(chat(group).chatName, "Team");
    EXPECT_EQ(row().groupNotice, "");
    EXPECT_FALSE(chat(group).haveNewNotice);
    EXPECT_THAT(history(group), ElementsAre("王磊将群名称修改为：Old", "王磊修改了群公告"));
}

TEST_F(GroupNotices, OneThatTheHistoryBroughtFirstChangesTheGroupWhenItIsPushed) {
    signIn();
    sandbox::Message renamed{.fromId = kColleague,
                             .kind = MsgKind::kNotice,
                             .content = pack(ChatMsgBody{.type = kGroupRenamed, .content = textByWang("Crew")}),
                             .sendTime = platform.world()->now() + 10'000};
    renamed = platform.world()->store(onServer(group), renamed);
    arriveUnseen(group, "later");
    signInAgain();
    ASSERT_TRUE(findMessage(group, renamed.id));
    // The history only describes a notice: the group may have changed again since.
    EXPECT_EQ(row().groupName, "Team");

    const int unread = chat(group).unreadCount;
    const size_t eventsBefore = events.count(kNewMessage);
    push(group, {renamed});
    EXPECT_EQ(row().groupName, "Crew");
    EXPECT_EQ(chat(group).chatName, "Crew");
    EXPECT_EQ(chat(group).lastMsgSummary, "later");
    EXPECT_EQ(chat(group).unreadCount, unread);
    EXPECT_EQ(events.count(kNewMessage), eventsBefore);
    EXPECT_THAT(history(group), ElementsAre("王磊将群名称修改为：Crew", "later"));
}

TEST_F(GroupNotices, TheUserIsRemovedAndComesBack) {
    signIn();
    const std::pair<int, std::string> waysBack[] = {
        {kMembersAdded, pack(AddGroupMemberMsg{kColleague, "王磊", {kMe}, "Team"})},
        {kJoined, pack(JoinGroupMsg{kEmployee, "李娜", kColleague, "王磊"})}};
    for (const auto& [type, record] : waysBack) {
        pushNotice(kMembersKicked, byWang({kMe, kZhang}));
        EXPECT_FALSE(groupTable().SelectByGroupId(groupId));
        EXPECT_THAT(memberIds(groupId), IsEmpty());
        EXPECT_TRUE(chat(group).disabled);
        // A rename, a new type or a nick name for a group whose rows are gone, and that the server does not
        // describe, writes none.
        refuseNext("getGroupInfo", 3);
        pushNotice(kGroupRenamed, textByWang("Crew"));
        pushNotice(87, pack(ModifyGroupTypeMsg{5, 9, "沙盒", kColleague, "王磊"}));
        pushNotice(80, pack(QuitGroupMsg{kColleague, "Boss"}));
        EXPECT_FALSE(groupTable().SelectByGroupId(groupId));
        EXPECT_THAT(memberIds(groupId), IsEmpty());

        pushNotice(type, record);
        EXPECT_EQ(row().creatorId, kColleague);
        EXPECT_EQ(memberIds(groupId).size(), 3);
        EXPECT_FALSE(chat(group).disabled);
    }
}

TEST_F(GroupNotices, ASecretChatStoresNoneAndIsPurged) {
    team().settings.type = 3;
    signIn();
    receive(group, "between us");
    pushNotice(kMembersGagged, byWang({kMe}));
    EXPECT_TRUE(chat(group).hasGag);
    EXPECT_EQ(chat(group).groupType, 3);
    EXPECT_THAT(history(group), ElementsAre("between us"));

    // Any member can give an ordinary message a notice's content type, but only the server sends notices.
    const std::string destroyed = pack(DestroyGroupMsg{kColleague, "王磊", true});
    const int64_t forged = pushNotice(kGroupDestroyed, destroyed, 0, MsgKind::kChat);
    EXPECT_TRUE(chatTable().SelectByChatId(group));
    EXPECT_FALSE(findMessage(group, forged));
    EXPECT_THAT(history(group), ElementsAre("between us"));

    pushNotice(kGroupDestroyed, destroyed);
    EXPECT_THAT(events.last(kNewMessage)["content"].get<std::string>(),
                testing::MatchesRegex("[0-9]+月[0-9]+日 [0-9:]+ 密聊已结束"));
    EXPECT_FALSE(groupTable().SelectByGroupId(groupId));
    EXPECT_FALSE(chatTable().SelectByChatId(group));
    EXPECT_THAT(memberIds(groupId), IsEmpty());
    EXPECT_THAT(history(group), IsEmpty());
}

TEST_F(GroupNotices, OnlyTheUsersOwnDissolutionOfADepartmentIsIgnored) {
    team().settings.type = GroupType::kDepartment;
    team().departmentId = 4;
    signIn();
    const std::string dissolved = pack(DestroyGroupMsg{kColleague, "王磊"});
    EXPECT_EQ(groups::DestroyGroup(groupId), kRefused);
    EXPECT_TRUE(findMessage(group, pushNotice(kGroupDestroyed, dissolved)));

    platform.rpc().failNext("delDepartmentGroup", {.answer = sandbox::packAnswer(0, int64_t{0})});
    EXPECT_EQ(groups::DestroyGroup(groupId), 0);
    EXPECT_FALSE(findMessage(group, pushNotice(kGroupDestroyed, dissolved)));
    EXPECT_EQ(chat(group).lastMsgSummary, "你解散了群聊");
    EXPECT_TRUE(findMessage(group, pushNotice(kGroupDestroyed, dissolved)));
}

TEST_F(GroupNotices, TipsShortenLongLists) {
    using namespace groups;
    signIn();
    const GroupMembers three{{"1", "A"}, {"2", "B"}, {"3", "C"}};
    const GroupMembers five{{"1", "A"}, {"2", ""}, {"3", "C"}, {"4", "D"}, {"5", "E"}};
    EXPECT_EQ(MakeMembersAddedTip(three, "W"), "W邀请A,B,C加入了群聊");
    EXPECT_EQ(MakeMembersAddedTip(five, "W"), "W邀请A,C,D等5人加入了群聊");
    EXPECT_EQ(MakeMembersAddedTip({kZhang, kChen, kZhang, kMe}, "W"), "W邀请李娜加入了群聊");
    EXPECT_EQ(BuildUnactivatedMembersTip(three, 3), "群成员中A,B,C尚未激活" + getAppNameStd() + "，暂时收不到消息");
    EXPECT_EQ(BuildUnactivatedMembersTip(three, 9),
              "群成员中有A,B,C等9人尚未激活" + getAppNameStd() + "，暂时收不到消息");
    EXPECT_EQ(BuildGroupTypeChangedTip(2, "O", "W", kColleague), "");
    EXPECT_EQ(MakeDepartmentManagerTip({}, false), "");
}

} // namespace
