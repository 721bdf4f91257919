#include "business/message/groups/applications.h"
#include "business/message/groups/group_index.h"
#include "business/message/groups/group_queries.h"
#include "store/searchengine/ob_search.h"
#include "tests/business/message/groups/groups_fixture.h"

using namespace groups;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using GroupSync = Groups;

int64_t firstInIndex(const std::string& keyword) {
    auto found = KVNPlatform::OBSearch::GetInstance()->Search(groupIndexKey(), keyword);
    return KVNPlatform::OBSearch::NextResult(found);
}

TEST_F(GroupSync, KeepsRemarksAndDisablesLostGroups) {
    std::vector<int64_t> ids;
    while (ids.size() < 49)
        ids.push_back(platform.world()->createGroup("Group " + std::to_string(ids.size()), {kColleague, kEmployee}).id);
    platform.world()->groups.at(ids[1]).settings.type = 3;
    platform.world()->groups.at(ids[1]).settings.groupName = "Hush";
    signIn();
    EXPECT_EQ(GetAllGroups().size(), 50);
    EXPECT_THAT(biz.GetSessionList(), IsEmpty());
    EXPECT_EQ(firstInIndex("hush"), -1);
    ASSERT_EQ(ChangeGroupRemark(ids[0], "Night Ops"), 0);
    // Set here and nowhere on the server, whose records lack it.
    KVNDB::TqGroup local = row(ids[0]);
    local.canPrivateChat = true;
    ASSERT_TRUE(groupTable().Update(ids[0], local));
    EXPECT_EQ(firstInIndex("nightops"), 2 * ids[0]);
    receive(group, "hello");

    platform.signOut();
    platform.world()->leave(team(), kEmployee);
    platform.world()->leave(platform.world()->groups.at(ids[1]), kEmployee);
    platform.world()->groups.at(ids[0]).settings.groupName = "Renamed";
    signIn();

    EXPECT_EQ(GetAllGroups().size(), 48);
    EXPECT_EQ(row(ids[0]).groupName, "Renamed");
    EXPECT_EQ(row(ids[0]).groupRemark, "Night Ops");
    EXPECT_TRUE(row(ids[0]).canPrivateChat);
    EXPECT_TRUE(row().disabled);
    EXPECT_THAT(memberIds(groupId), IsEmpty());
    EXPECT_FALSE(chatTable().SelectByChatId(group));
    EXPECT_THAT(history(group), testing::UnorderedElementsAre("hello", "你已不在该群中"));
    EXPECT_FALSE(groupTable().SelectByGroupId(ids[1]));
    EXPECT_FALSE(chatTable().SelectByChatId(groupChatId(ids[1])));
}

TEST_F(GroupSync, ReplacesMembersOnlyWhenTheyHaveChanged) {
    team().member(kEmployee)->isGag = true;
    refuseNext("getGroupInfo", 2);
    signIn();
    EXPECT_TRUE(chat(group).hasGag);
    EXPECT_EQ(firstInIndex("王磊"), 2 * member(kColleague).id + 1);

    // The list of groups changes, but not this one's members, so the server sends none.
    platform.world()->createGroup("Other", {kColleague});
    signInAgain();
    EXPECT_TRUE(chat(group).hasGag);
    EXPECT_THAT(memberIds(groupId), ElementsAre(kColleague, kEmployee, kAdministrator));

    platform.world()->leave(team(), kAdministrator);
    platform.world()->join(team(), sandbox::kLoner);
    team().member(kEmployee)->isGag = false;
    signInAgain();
    EXPECT_FALSE(chat(group).hasGag);
    EXPECT_THAT(memberIds(groupId), ElementsAre(kColleague, kEmployee, sandbox::kLoner));

    refuseNext("getJoinedGroups");
    signInAgain();
    EXPECT_FALSE(row().disabled);
}

TEST_F(GroupSync, StoresEachSettingOfAGroupAndOfItsMembers) {
    KVNS::GroupRenewInfo& settings = team().settings;
    settings = {.groupName = "Crew",
                .memberVersion = settings.memberVersion,
                .groupNotice = "notice",
                .backMask = true,
                .creatorId = kColleague,
                .joinOnlyAdmin = true,
                .joinAuth = true,
                .canSendBida = true,
                .canUseAt = true,
                .orgId = 6,
                .type = 3,
                .autoFeedback = true,
                .avatarUrl = "pic",
                .canStickMsg = true,
                .viewHistoryMsg = 2};
    *team().member(kColleague) = {.userId = kColleague,
                                  .userName = "王磊",
                                  .isActivate = true,
                                  .nickName = "磊",
                                  .isGag = true,
                                  .isAdmin = true,
                                  .role = 2,
                                  .subject = "Art",
                                  .isLeader = true};
    signIn();

    const KVNDB::TqGroup stored = row();
    EXPECT_EQ(std::tie(stored.groupName, stored.groupNotice, stored.creatorId, stored.groupAvatarUrl),
              std::tuple("Crew", "notice", kColleague, "pic"));
    EXPECT_EQ(std::tie(stored.showWatermark, stored.joinOnlyAdmin, stored.joinAuth, stored.canSendBiDa, stored.canAtAll,
                       stored.autoFeedback, stored.canStickMsg),
              std::tuple(true, true, true, true, true, true, true));
    EXPECT_EQ(std::tie(stored.orgId, stored.type, stored.viewHistoryMsg), std::tuple(6, 3, 2));
    const KVNDB::TqGroupMember colleague = member(kColleague);
    EXPECT_EQ(std::tie(colleague.groupId, colleague.userName, colleague.nickName, colleague.subject, colleague.role),
              std::tuple(groupId, "王磊", "磊", "Art", 2));
    EXPECT_EQ(std::tie(colleague.isActivate, colleague.isGag, colleague.isAdmin, colleague.isLeader),
              std::tuple(true, true, true, true));
    EXPECT_FALSE(colleague.pinyin.empty());
}

TEST_F(GroupSync, ShowsEachSettingOfAStoredGroup) {
    signIn();
    const KVNDB::TqGroup stored{.groupId = groupId,
                                .groupName = "Crew",
                                .groupAvatar = "stored",
                                .creatorId = kColleague,
                                .groupToken = "token",
                                .isMute = true,
                                .showWatermark = true,
                                .isTopChat = true,
                                .type = 1,
                                .orgId = 6,
                                .departmentId = 7,
                                .groupNotice = "notice",
                                .lastUpdateGroupNameTime = 1700,
                                .joinOnlyAdmin = true,
                                .joinAuth = true,
                                .canSendBiDa = true,
                                .canAtAll = true,
                                .groupAvatarUrl = "pic",
                                .groupRemark = "remark",
                                .autoFeedback = true,
                                .groupStick = true,
                                .canStickMsg = true,
                                .viewHistoryMsg = 2};
    ASSERT_TRUE(groupTable().Update(groupId, stored));

    const TQGroup shown = GetGroupDetail(groupId, -1, false);
    EXPECT_EQ(std::tie(shown.groupId, shown.groupName, shown.storedGroupAvatar, shown.groupAvatar, shown.creatorId,
                       shown.groupToken, shown.groupNotice, shown.groupRemark, shown.type, shown.orgId,
                       shown.departmentId, shown.viewHistoryMsg),
              std::tuple(groupId, "Crew", "stored", "pic", kColleague, "token", "notice", "remark", 1, 6, 7, 2));
    EXPECT_EQ(std::tie(shown.isMute, shown.isTopGroup, shown.backMask, shown.disabled, shown.isSecurity,
                       shown.joinOnlyAdmin, shown.joinAuth, shown.canSendBiDa, shown.canAtAll, shown.autoFeedback,
                       shown.groupStick, shown.canStickMsg),
              std::tuple(true, true, true, false, true, true, true, true, true, true, true, true));
    EXPECT_EQ(std::tie(shown.groupIdText, shown.orgIdText, shown.lastUpdateTime),
              std::tuple(std::to_string(groupId), "6", "1700"));
}

TEST_F(GroupSync, ShowsEachFlagOfAStoredGroupUnderItsOwnName) {
    using KVNDB::TqGroup;
    struct Flag {
        bool TqGroup::*column;
        bool TQGroupFields::*shown;
        const char* name;
    };
    const Flag flags[] = {{&TqGroup::isMute, &TQGroupFields::isMute, "isMute"},
                          {&TqGroup::isTopChat, &TQGroupFields::isTopGroup, "isTopGroup"},
                          {&TqGroup::showWatermark, &TQGroupFields::backMask, "backMask"},
                          {&TqGroup::disabled, &TQGroupFields::disabled, "disabled"},
                          {&TqGroup::joinOnlyAdmin, &TQGroupFields::joinOnlyAdmin, "joinOnlyAdmin"},
                          {&TqGroup::joinAuth, &TQGroupFields::joinAuth, "joinAuth"},
                          {&TqGroup::canSendBiDa, &TQGroupFields::canSendBiDa, "canSendBiDa"},
                          {&TqGroup::canAtAll, &TQGroupFields::canAtAll, "canAtAll"},
                          {&TqGroup::autoFeedback, &TQGroupFields::autoFeedback, "autoFeedback"},
                          {&TqGroup::groupStick, &TQGroupFields::groupStick, "groupStick"},
                          {&TqGroup::canStickMsg, &TQGroupFields::canStickMsg, "canStickMsg"}};
    signIn();
    // One flag at a time, so that a flag shown from another column, or from none, fails.
    for (const Flag& flag : flags) {
        TqGroup stored = row();
        for (const Flag& each : flags)
            stored.*each.column = &each == &flag;
        ASSERT_TRUE(groupTable().Update(groupId, stored));
        const TQGroup shown = GetGroupDetail(groupId, -1, false);
        for (const Flag& each : flags)
            EXPECT_EQ(shown.*each.shown, &each == &flag) << flag.name << " stored, " << each.name << " shown";
    }
}

TEST_F(GroupSync, StoresAndShowsEachFieldOfAnApplication) {
    // New to the list that shows it, so that the row is shown as it was built, before a later list fills it again.
    signIn();
    platform.world()->accounts[kEmployee].applications = {{.groupId = groupId,
                                                           .type = 2,
                                                           .status = 1,
                                                           .uid = "10009",
                                                           .name = "name",
                                                           .srcUid = "srcUid",
                                                           .srcName = "srcName",
                                                           .groupName = "groupName",
                                                           .createTime = 1700,
                                                           .optTime = 1800,
                                                           .optUid = "optUid",
                                                           .optName = "optName",
                                                           .orgId = 6,
                                                           .role = 3,
                                                           .inviteType = 4}};
    const auto page = GetApplyJoinGroupMessageList(0, 10, false);
    ASSERT_EQ(page.items.size(), 1u);
    const TQJoinGroupApplyInfo& shown = page.items.front();
    EXPECT_EQ(std::tie(shown.type, shown.status, shown.orgId, shown.role, shown.inviteType, shown.msgReadStatus),
              std::tuple(2, 1, 6, 3, 4, false));
    // Who decided is not kept from the server's list.
    EXPECT_EQ(
        (Texts{shown.uid, shown.name, shown.srcUid, shown.srcName, shown.groupName, shown.groupIdText, shown.createTime,
               shown.optTime, shown.optUid, shown.optName}),
        (Texts{"10009", "name", "srcUid", "srcName", "groupName", std::to_string(groupId), "1700", "1800", "", ""}));

    // A fresh list would clear the flag: refuse this one and any that runs meanwhile in the background.
    refuseNext("checkJoinApply", 5);
    ASSERT_TRUE(MarkGroupApplyReadStatus("10009", groupId, true));
    EXPECT_TRUE(GetApplyJoinGroupMessageList(0, 10, false).items.at(0).msgReadStatus);
}

TEST_F(GroupSync, ListsAGroupsAppsWithoutTheirNames) {
    team().apps = {{.type = 5, .icon = "icon", .action = "action", .appName = "name"}};
    signIn();
    const std::vector<TQGroupAPPInfo> apps = GetClassGroupApps(6, groupId);
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(std::tie(apps[0].type, apps[0].icon, apps[0].action, apps[0].appName),
              std::tuple(5, "icon", "action", ""));
}

TEST_F(GroupSync, CatchesUpOnNoticesAndReadCounts) {
    signIn();
    TQMessage sent = outgoing(group, "question");
    ASSERT_EQ(biz.SendMessage(sent), 0);
    platform.signOut();
    onServer(group).find(sent.msgId)->readBy = {kColleague};
    platform.switchboard()->announce(groupId, kColleague, KVNS::kGroupRenamed,
                                     KVNS::ModifyGroupNameMsg{kColleague, "王磊", "Crew"});
    platform.switchboard()->announce(groupId, kColleague, KVNS::kWatermarkChanged,
                                     KVNS::ModifyGroupInfoBoolMsg{kColleague, "王磊", true});
    signIn();
    EXPECT_THAT(history(group), ElementsAre("question", "王磊将群名称修改为：Crew"));
    EXPECT_EQ(findMessage(group, sent.msgId)->unreadUserCount, 1);
}

TEST_F(GroupSync, FetchesOneGroup) {
    signIn();
    team().settings.groupNotice = "Lunch at noon";
    platform.world()->join(team(), sandbox::kLoner);
    refuseNext("getGroupInfo");
    EXPECT_EQ(GetGroupDetail(groupId, 0, true).allMemberCount, 3);

    const TQGroup fetched = GetGroupDetail(groupId, 2, true);
    EXPECT_EQ(fetched.allMemberCount, 4);
    EXPECT_EQ(fetched.avatarUser.size(), 2);
    EXPECT_EQ(fetched.creatorName, "王磊");
    EXPECT_EQ(fetched.myName, "李娜");
    EXPECT_TRUE(chat(group).haveNewNotice);
    EXPECT_EQ(chat(group).noticeString, "Lunch at noon");

    // One that is unknown comes with its first message.
    const int64_t late = platform.world()->createGroup("Late", {kColleague, kEmployee}).id;
    {
        const auto board = platform.switchboard();
        board->post(board->world.groupChat(late), sandbox::textMessage(board->world, kColleague, "hi"));
    }
    ASSERT_EVENTUALLY(chatTable().SelectByChatId(groupChatId(late)));
    EXPECT_EQ(chat(groupChatId(late)).chatName, "Late");
    EXPECT_THAT(memberIds(late), ElementsAre(kColleague, kEmployee));
}

TEST_F(GroupSync, PagesAndSearchesMembers) {
    team().member(kColleague)->nickName = "100%";
    team().member(kAdministrator)->role = 2;
    signIn();
    const auto idsOf = [](const ListPage<MemberInfo>& page) {
        Texts ids = userIdsOf(toServerMembers(page.items));
        if (page.hasMore)
            ids.push_back("more");
        return ids;
    };
    EXPECT_THAT(idsOf(GetAllGagMembers(groupId, 2, 0, false)), ElementsAre(kColleague, kEmployee, "more"));
    EXPECT_THAT(idsOf(GetAllGagMembers(groupId, 2, 1, false)), ElementsAre(kEmployee, kAdministrator));
    EXPECT_THAT(idsOf(GetAllGagMembers(groupId, 0, 2, false)), ElementsAre(kAdministrator));
    EXPECT_THAT(idsOf(GetAllGagMembers(groupId, 0, 0, true)), IsEmpty());

    EXPECT_THAT(idsOf(SearchGroupMembers(groupId, "li'na", {}, 1, 0)), ElementsAre(kEmployee, "more"));
    EXPECT_THAT(idsOf(SearchGroupMembers(groupId, "%", {}, 6, 0)), ElementsAre(kColleague));
    EXPECT_THAT(idsOf(SearchGroupMembers(groupId, "_", {}, 6, 0)), IsEmpty());
    EXPECT_THAT(idsOf(SearchGroupMembers(groupId, "ang", {1, 2}, 6, 0)), ElementsAre(kAdministrator));
}

} // namespace
