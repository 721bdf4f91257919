#include "sandbox/server/sandbox.h"

#include "net/services/directory.h"
#include "net/services/group_chat.h"
#include "sandbox/server/world/generator.h"
#include "tests/net/services/inbox.h"
#include "tests/net/services/token_session.h"
#include "tests/support/test.h"

#include <QProcess>

using namespace KVNS;
using namespace sandbox;
using namespace test;
using testing::ElementsAre;

namespace {

/// This process has one connection, on which the people of a test take turns.
class SandboxServices : public testing::Test {
protected:
    SandboxServices() { connectTo(platform.rpc().port()); }

    void become(const std::string& uid) { ASSERT_EQ(tokenLogin(uid, tokenOf(uid)), 0); }
    std::string tokenOf(const std::string& uid) { return platform.world()->issueToken(uid); }
    int64_t makeGroup() { return platform.world()->createGroup("群", {kAdministrator, kEmployee}).id; }

    static int64_t send(const std::string& toUid, const std::string& content, int kind = MsgKind::kChat) {
        int64_t msgId = 0;
        int64_t time = 0;
        EXPECT_EQ(SingleChatClient::sendMsg(toUid, kind, content, true, false, msgId, time), 0);
        return msgId;
    }

    static std::vector<int64_t> historyWith(const std::string& peerId) {
        OfflineMsgClient::Page all;
        for (bool end = false; !end;) {
            if (OfflineMsgClient::getSingleMsg(peerId, all.empty() ? 0 : all.back().msgId, 2, false, all, end) != 0)
                return {-1};
        }
        std::vector<int64_t> ids;
        std::ranges::transform(all, std::back_inserter(ids), &SingleMsgRecord::msgId);
        return ids;
    }

    std::vector<ChatRecord> changedChats() {
        std::vector<ChatRecord> chats;
        EXPECT_EQ(OfflineMsgClient::getChatList(chatListVersion, 40, chats, chatListVersion), 0);
        return chats;
    }

    bool wasToldOf(int noticeType) const {
        return std::ranges::any_of(inbox.messages(), [&](const PushedMessage& message) {
            return message.msgType == MsgKind::kNotice &&
                   Lorq::unpack<ChatMsgBody>(message.content)->type == noticeType;
        });
    }

    Sandbox platform;
    const Inbox& inbox = *new Inbox;
    int64_t chatListVersion = 0;
};

TEST_F(SandboxServices, RefuseAllButTheVersionCheckUntilTheRightTokenIsShown) {
    std::vector<int64_t> muted;
    ContactsClient::ByOrg versions;
    ContactsClient::ByOrg unused;
    std::map<int64_t, OrgConfigInfo> configs;
    EXPECT_EQ(ContactsClient::checkVer(-1, {}, {}, versions, unused, unused, configs), 0);
    EXPECT_TRUE(versions.empty());
    EXPECT_EQ(tokenLogin(kEmployee, tokenOf(kColleague)), kNotLoggedIn);
    EXPECT_EQ(GroupChatClient::getUserGroupMutes(muted), kNotLoggedIn);

    become(kEmployee);
    EXPECT_EQ(GroupChatClient::getUserGroupMutes(muted), 0);
    EXPECT_EQ(BAASLoginClient::logout({}), 0);
    EXPECT_EQ(GroupChatClient::getUserGroupMutes(muted), kNotLoggedIn);
}

TEST_F(SandboxServices, RouteMessagesBetweenTwoProcesses) {
    const int64_t groupId = makeGroup();
    become(kEmployee);
    ASSERT_EQ(QProcess::execute(builtPath("services_peer"),
                                {QString::number(platform.rpc().port()), kAdministrator,
                                 tokenOf(kAdministrator).c_str(), kEmployee, QString::number(groupId)}),
              0);

    // Two messages and their two receipts.
    ASSERT_EVENTUALLY(platform.rpc().calls("sendMsg").size() == 4);
    std::vector<PushedMessage> messages = inbox.messages();
    ASSERT_EQ(messages.size(), 2u);
    std::ranges::sort(messages, {}, &PushedMessage::msgId);
    EXPECT_LT(messages[0].msgId, messages[1].msgId);
    EXPECT_EQ(std::tie(messages[0].groupId, messages[0].fromId), std::tuple(0, kAdministrator));
    EXPECT_EQ(messages[0].content, textBody(1, "to you"));
    EXPECT_EQ(messages[1].groupId, groupId);
    EXPECT_EQ(messages[1].content, textBody(2, "to all"));
}

TEST_F(SandboxServices, HoldPushesBackUntilReceiptsCome) {
    // Every automatic receipt is refused, so the window fills and stays full.
    constexpr int kWindow = Switchboard::kMaxUnconfirmedPushes;
    become(kEmployee);
    platform.rpc().failNext("sendMsg", RpcFault::refusal(1), kWindow);
    {
        const auto board = platform.switchboard();
        for (int index = 0; index < 400; ++index)
            board->post(board->world.singleChat(kEmployee, kColleague), textMessage(board->world, kColleague, "hi"));
    }
    ASSERT_EVENTUALLY(platform.rpc().calls("sendMsg").size() >= kWindow);
    become(kEmployee);
    EXPECT_EQ(inbox.messages().size(), size_t{kWindow});

    send(kColleague, Lorq::pack(ReadReceiptBody{1, ReadReceiptBody::Delivered}), MsgKind::kReceipt);
    EXPECT_EVENTUALLY(inbox.messages().size() == 400);
}

TEST_F(SandboxServices, KeepEachSidesHistoryAndUnreadCount) {
    become(kColleague);
    const int64_t first = send(kEmployee, textBody(1, "one"));
    const int64_t second = send(kEmployee, textBody(2, "two"));
    const int64_t third = send(kEmployee, textBody(3, "three"));
    EXPECT_EQ(send(kEmployee, textBody(2, "two")), second);

    become(kEmployee);
    EXPECT_THAT(historyWith(kColleague), ElementsAre(third, second, first));
    EXPECT_EQ(changedChats().at(0).unreadCount, 3);
    EXPECT_TRUE(changedChats().empty());

    EXPECT_EQ(SingleChatClient::clearUnreadMsgCount(kColleague, 0), 0);
    const int64_t reply = send(kColleague, textBody(1, "reply"));
    const ChatRecord chat = changedChats().at(0);
    EXPECT_EQ(std::tuple(chat.unreadCount, chat.newMsgCount, chat.lastMsgId), std::tuple(0, 1, reply));

    EXPECT_EQ(OfflineMsgClient::delSingleMsg(kColleague, "", {second}), 0);
    EXPECT_THAT(historyWith(kColleague), ElementsAre(reply, third, first));
    EXPECT_EQ(OfflineMsgClient::clearSingleMsg("u" + std::string(kColleague), "", 0), 0);
    EXPECT_THAT(historyWith(kColleague), ElementsAre());
    int64_t checked = 0;
    std::vector<DelMsgData> deletions;
    EXPECT_EQ(OfflineMsgClient::checkDelData(0, checked, deletions), 0);
    ASSERT_EQ(deletions.size(), 2u);
    EXPECT_TRUE(deletions[1].isClear && deletions[1].msgIds.at(0) >= reply);

    become(kColleague);
    EXPECT_THAT(historyWith(kEmployee), ElementsAre(reply, third, second, first));
}

TEST_F(SandboxServices, AnswerPagesCountsAndTheListFromWhatEachSideStillSees) {
    // 40 messages: every fourth, the newest among them, is deleted for the employee, who has also cleared the first
    // nine and read up to the 26th. Every fifth is a picture and every seventh was revoked.
    constexpr int kCount = 40;
    constexpr int kCleared = 8;
    constexpr int kRead = 25;
    const auto seen = [](int index) { return index > kCleared && index % 4 != 3; };
    const auto isImage = [](int index) { return index % 5 == 0 && index % 7 != 0; };
    const auto fromPeer = [](int index) { return index % 3 != 0; };
    std::vector<int64_t> ids;
    {
        const auto world = platform.world();
        Chat& chat = world->singleChat(kEmployee, kColleague);
        for (int index = 0; index < kCount; ++index) {
            Message message = textMessage(*world, fromPeer(index) ? kColleague : kEmployee, "text");
            if (isImage(index))
                message.content = Lorq::pack(ChatMsgBody{index, ContentType::kImage, "picture"});
            if (index % 7 == 0)
                message.kind = MsgKind::kRevoke;
            if (!seen(index) && index > kCleared)
                message.hiddenFrom.insert(kEmployee);
            if (index == 6)
                message.hiddenFrom.insert(kColleague);
            ids.push_back(world->store(chat, message).id);
        }
        chat.seats[kEmployee].clearedUpTo = ids[kCleared];
        chat.seats[kEmployee].readUpTo = ids[kRead];
    }
    // The ids that the employee sees, newest first, below `before` unless that is 0.
    const auto expected = [&](int64_t before, const std::function<bool(int)>& wanted) {
        std::vector<int64_t> visible;
        for (int index = kCount - 1; index >= 0; --index) {
            if (seen(index) && (before == 0 || ids[index] < before) && wanted(index))
                visible.push_back(ids[index]);
        }
        return visible;
    };
    const auto idsOf = [](const OfflineMsgClient::Page& page) {
        std::vector<int64_t> pageIds;
        std::ranges::transform(page, std::back_inserter(pageIds), &SingleMsgRecord::msgId);
        return pageIds;
    };
    const auto any = [](int) { return true; };

    become(kEmployee);
    for (const int64_t before : {int64_t{0}, ids[39], ids[20], ids[11], ids[10], ids[9], ids[4]}) {
        for (const int count : {1, 4, 100}) {
            const std::vector<int64_t> all = expected(before, any);
            OfflineMsgClient::Page page;
            bool end = false;
            ASSERT_EQ(OfflineMsgClient::getSingleMsg(kColleague, before, count, false, page, end), 0);
            EXPECT_EQ(idsOf(page), std::vector(all.begin(), all.begin() + std::min<size_t>(count, all.size())))
                << before << " " << count;
            EXPECT_EQ(end, std::ssize(all) <= count) << before << " " << count;
        }
    }
    for (const int count : {2, 100}) {
        OfflineMsgClient::Page pictures;
        bool end = false;
        ASSERT_EQ(OfflineMsgClient::getSingleMsgByType(kColleague, 0, 0, ContentType::kImage, count, pictures, end), 0);
        const std::vector<int64_t> all = expected(0, isImage);
        EXPECT_EQ(idsOf(pictures), std::vector(all.begin(), all.begin() + std::min<size_t>(count, all.size())));
        EXPECT_EQ(end, std::ssize(all) <= count);
    }

    OfflineMsgClient::Page unread;
    ASSERT_EQ(OfflineMsgClient::getSingleUnreadMsg(unread), 0);
    EXPECT_EQ(idsOf(unread), expected(0, [&](int index) { return index > kRead && fromPeer(index); }));
    const auto newer = [&](int than) { return std::ssize(expected(0, [&](int index) { return index > than; })); };
    const ChatRecord listed = changedChats().at(0);
    EXPECT_EQ(listed.unreadCount,
              std::ssize(expected(0, [&](int index) { return index > kRead && fromPeer(index) && index % 7 != 0; })));
    // Told only of what the employee has not read, or of what came since the version it names.
    EXPECT_EQ(std::tuple(listed.newMsgCount, listed.lastMsgId), std::tuple(newer(kRead), ids[38]));
    EXPECT_EQ(Lorq::unpack<SingleMsgRecord>(listed.lastMsg)->msgId, ids[38]);
    std::vector<ChatRecord> since;
    ASSERT_EQ(OfflineMsgClient::getChatList(ids[30], 40, since, chatListVersion), 0);
    ASSERT_EQ(since.size(), 1u);
    EXPECT_EQ(std::tuple(since[0].newMsgCount, since[0].lastMsgId), std::tuple(newer(30), ids[38]));

    become(kColleague);
    EXPECT_EQ(historyWith(kEmployee).size(), size_t{kCount - 1});
}

TEST_F(SandboxServices, NeverReuseTheIdsOfAnEarlierRun) {
    const int64_t earlier = platform.world()->tick();
    EXPECT_EVENTUALLY(World().lastTick() > earlier);
}

TEST_F(SandboxServices, CheckRanksInAGroupAndNeverLeaveItWithoutAnOwner) {
    become(kAdministrator);
    int64_t groupId = 0;
    std::string token;
    GroupChatClient::Uids notAdded;
    ASSERT_EQ(GroupChatClient::createGroup("群", {{kEmployee}, {"999"}}, 0, {}, 0, "", groupId, token, notAdded), 0);
    EXPECT_THAT(notAdded, ElementsAre("999"));
    EXPECT_EQ(GroupChatClient::modifyGroupAt(groupId, false), 0);
    EXPECT_EQ(GroupChatClient::addGroupAdmin(groupId, {kEmployee}, {}), 0);

    become(kEmployee);
    // The creation and the appointment show in the chat; the changed setting does not.
    EXPECT_EQ(changedChats().at(0).unreadCount, 2);
    EXPECT_EQ(GroupChatClient::destroyGroup(groupId), kNotAllowed);
    EXPECT_EQ(GroupChatClient::kickoutMembers(groupId, {kAdministrator}), kNotAllowed);

    become(kAdministrator);
    EXPECT_EQ(GroupChatClient::quitGroup(groupId), 0);
    become(kEmployee);
    EXPECT_EQ(GroupChatClient::destroyGroup(groupId), 0);
    EXPECT_EQ(GroupChatClient::quitGroup(groupId), kNotFound);
}

TEST_F(SandboxServices, KeepOneApplicationForEachPerson) {
    const int64_t groupId = makeGroup();
    platform.world()->groups.at(groupId).settings.joinAuth = true;
    become(kColleague);
    std::string text;
    EXPECT_EQ(GroupChatClient::passJoinInvite(groupId, kEmployee, text), kAwaitsApproval);
    EXPECT_EQ(GroupChatClient::passJoinInvite(groupId, kEmployee, text), kAppliedAlready);

    become(kAdministrator);
    int64_t version = 0;
    std::vector<JoinGroupApplyInfo> applications;
    EXPECT_EQ(GroupChatClient::checkJoinApply(0, version, applications), 0);
    EXPECT_EQ(applications.size(), 1u);
    EXPECT_EQ(GroupChatClient::passJoinApply(groupId, kColleague, version), 0);
    EXPECT_EVENTUALLY(wasToldOf(kJoined));

    become(kColleague);
    EXPECT_EQ(GroupChatClient::passJoinInvite(groupId, kEmployee, text), 0);
}

TEST_F(SandboxServices, TellWhoeverDissolvesADepartmentsGroup) {
    const int64_t groupId = makeGroup();
    platform.world()->groups.at(groupId).departmentId = 3;
    become(kAdministrator);
    int64_t spare = 0;
    EXPECT_EQ(DepartmentGroupCenterClient::delDepartmentGroup(0, 3, spare), 0);
    EXPECT_EVENTUALLY(wasToldOf(kGroupDestroyed));
}

TEST_F(SandboxServices, HandOutADepartmentOf7000InThreePagesToMembersOnly) {
    const int64_t deptId = generateOrganisation(*platform.world(), kOrganisation, 1, 7000).departments.begin()->first;
    std::vector<OrgUserInfo> members;
    bool end = false;
    const auto fetchPage = [&] {
        return ContactsClient::getUsersSegment("", kOrganisation, static_cast<int>(members.size()), 3000, deptId,
                                               members, end);
    };
    become(kLoner);
    EXPECT_EQ(fetchPage(), kNotAllowed);

    become(kEmployee);
    for (const size_t expected : {3000, 6000, 7000}) {
        ASSERT_EQ(fetchPage(), 0);
        ASSERT_EQ(members.size(), expected);
        EXPECT_EQ(end, expected == 7000);
    }
    std::ranges::sort(members, {}, &OrgUserInfo::uid);
    EXPECT_EQ(std::ranges::adjacent_find(members, {}, &OrgUserInfo::uid), members.end());
}

TEST_F(SandboxServices, GenerateAnAccountOfTheSizeAskedWithSomeChatsUnread) {
    const AccountSize size{.singleChats = 30, .groups = 12, .colleagues = 400, .departments = 25, .longestChat = 900};
    generateAccount(*platform.world(), size);
    become(kEmployee);
    const std::vector<ChatRecord> chats = changedChats();
    ASSERT_EQ(std::ssize(chats), size.singleChats + size.groups);
    EXPECT_EQ(std::ranges::count(chats, 0, &ChatRecord::groupId), size.singleChats);
    const auto unread = std::ranges::count_if(chats, [](const ChatRecord& chat) { return chat.unreadCount > 0; });
    EXPECT_GT(unread, 1);
    EXPECT_LT(unread, std::ssize(chats) / 2);
    const auto longest = std::ranges::find(chats, std::string(kAdministrator), &ChatRecord::peerId);
    ASSERT_NE(longest, chats.end());
    // Of its last 20 messages, those that the employee sent do not count.
    EXPECT_EQ(longest->unreadCount, 10);

    const auto world = platform.world();
    const Organisation& organisation = world->organisations.at(kOrganisation);
    EXPECT_EQ(std::ssize(organisation.departments), size.departments);
    EXPECT_EQ(world->chats.at(std::string(kAdministrator) + '|' + kEmployee).messages.size(), 900u);
    for (const ChatRecord& chat : chats)
        EXPECT_EQ(chat.groupId != 0 || world->account(chat.peerId) != nullptr, true) << chat.peerId;
}

TEST_F(SandboxServices, GenerateOfflineMessagesUnreadAndSpreadOverTheChatsAsked) {
    generateAccount(*platform.world(), {.singleChats = 10, .groups = 4, .colleagues = 100, .departments = 5});
    become(kEmployee);
    std::map<std::string, int> before;
    for (const ChatRecord& chat : changedChats())
        before[chat.peerId + std::to_string(chat.groupId)] = chat.unreadCount;
    generateOfflineMessages(*platform.world(), 100, 8);
    std::vector<int> added;
    for (const ChatRecord& chat : changedChats()) {
        if (const int more = chat.unreadCount - before.at(chat.peerId + std::to_string(chat.groupId)); more != 0)
            added.push_back(more);
    }
    // 100 over 8 chats: four of them get one more than the others.
    std::ranges::sort(added);
    EXPECT_EQ(added, (std::vector{12, 12, 12, 12, 13, 13, 13, 13}));
}

TEST_F(SandboxServices, GenerateNewcomersInTheLastDepartments) {
    generateAccount(*platform.world(), {.colleagues = 40, .departments = 8});
    const auto sizes = [&] {
        std::vector<size_t> counts;
        const auto world = platform.world();
        const Organisation& organisation = world->organisations.at(kOrganisation);
        for (const auto& [deptId, department] : organisation.departments)
            counts.push_back(organisation.members.contains(deptId) ? organisation.members.at(deptId).size() : 0);
        return counts;
    };
    std::vector<size_t> expected = sizes();
    generateNewcomers(*platform.world(), 3);
    for (auto count = expected.end() - 3; count != expected.end(); ++count)
        ++*count;
    EXPECT_EQ(sizes(), expected);
}

TEST_F(SandboxServices, KeepFavouritesAndAttentionForEachUser) {
    const auto lists = [](const std::string& uid, int64_t knownVersion) {
        std::vector<CollectInfo> favourites;
        std::vector<UserAttentionInfo> attention;
        bool end = false;
        EXPECT_EQ(CollectClient::getData(0, 10000, favourites, end), 0);
        EXPECT_TRUE(end);
        EXPECT_EQ(UserAttentionClient::getData(uid, knownVersion, knownVersion, attention), 0);
        return std::vector{favourites.size(), attention.size()};
    };
    become(kEmployee);
    bool success = false;
    int64_t version = 0;
    EXPECT_EQ(CollectClient::addInfo({.cid = "1_5"}), 0);
    EXPECT_EQ(UserAttentionClient::add(kEmployee, {kColleague}, success, version), 0);
    EXPECT_THAT(lists(kEmployee, 0), ElementsAre(1, 1));
    EXPECT_THAT(lists(kEmployee, version), ElementsAre(1, 0));

    become(kColleague);
    EXPECT_THAT(lists(kColleague, -1), ElementsAre(0, 0));
}

} // namespace
