// Chat rows, their settings, and what is read from them.

#include "business/message/local_notice.h"
#include "business/records/search_chat.h"
#include "tests/business/message/messaging_fixture.h"

using namespace KVNS;
using sandbox::RpcFault;
using testing::ElementsAre;
using testing::IsEmpty;
using Biz = CIMMessageBiz;

namespace {

Texts idsOf(const auto& chats) {
    Texts ids;
    for (const auto& chat : chats)
        ids.push_back(chat.chatId);
    return ids;
}

TEST(ChatIds, AreToldApartAtTheirEdges) {
    const std::tuple<bool (*)(const std::string&), const char*, const char*> cases[] = {
        {Biz::IsOsnChatId, "osn123", "osn12"},
        {Biz::IsKfChatId, "kf1", "kf"},
        {Biz::IsAppChatId, "oa", "a"},
        {Biz::IsServiceNumberId, "u10001", "u10000"},
        {Biz::IsServiceNumberId, "u20000x", "u20001"}};
    for (const auto& [test, accepted, refused] : cases)
        EXPECT_TRUE(test(accepted) && !test(refused)) << accepted;

    std::string uid;
    int64_t groupId = -1;
    EXPECT_TRUE(Biz::ParseChatId("gx", uid, groupId) && groupId == 0);
    EXPECT_TRUE(!Biz::ParseChatId("u", uid, groupId) && uid.empty());
    EXPECT_EQ(Biz::SerializeAvatarMembers(Biz::ParseAvatarMembers("7:Ann,8:a:b,9:Bo")), "7:Ann,9:Bo");
}

TEST(ChatEntry, ShowsTheColumnsOfItsRow) {
    const KVNDB::TqChatInfo row{.chatId = "u7",
                                .chatName = "Ann",
                                .chatWithId = "7",
                                .chatWithName = "Ann W",
                                .lastMsgSummary = "hi",
                                .chatAvatar = "a.png",
                                .draft = "d",
                                .avatarMembers = "8:Bo",
                                .lastUpdateTime = 1700,
                                .modifyTopTime = 1600,
                                .lastFetchAssistantMsgTime = 1500,
                                .isTop = true,
                                .showWatermark = true,
                                .isMute = true,
                                .isHidden = true,
                                .disabled = true,
                                .unreadCount = 3,
                                .memberVersion = 4,
                                .hasAt = true,
                                .hasToBeDelivered = true,
                                .lastReadTime = 5,
                                .chatBackground = "bg",
                                .needFeedback = true,
                                .lastMsgId = 9007199254740993,
                                .isSendFailed = true,
                                .isAssistantChat = true,
                                .officialChat = true,
                                .rejectFriendLike = true,
                                .haveNewNotice = true,
                                .haveReply = true,
                                .noticeString = "n",
                                .groupType = 6,
                                .haveRecall = true,
                                .hasGag = true,
                                .forceMarkUnread = true};
    TQChat chat = Biz::DBChatInfoToTQChat(row);
    EXPECT_EQ(chat.toJson(),
              R"({"autoFeedback":false,"avatarUser":[],"chatAvatar":"a.png","chatId":"u7","chatName":"Ann",)"
              R"("chatWithId":"7","chatWithName":"Ann W","deptId":0,"disabled":true,"draft":"d",)"
              R"("forceMarkUnread":true,"groupAvatarUrl":"","groupId":"","groupRemark":"","groupType":6,)"
              R"("hasGag":true,"isAssistantChat":false,"isGroupChat":false,"isHidden":true,"isMute":true,)"
              R"("isSendFailed":true,"isTop":true,"lastMsgId":"9007199254740993","lastMsgSummary":"hi",)"
              R"("lastUpdateTime":"1700","modifyTopTime":"1600","needFeedback":true,"officialChat":true,)"
              R"("orgId":"","rejectFriendLike":true,"showWatermark":true,"tipType":1,"uid":"7","unreadMsgCount":3})");
    // What the pages are not sent still decides the tip.
    EXPECT_EQ(std::tie(chat.hasToBeDelivered, chat.hasNewNotice, chat.hasReply, chat.hasRecall, chat.noticeString,
                       chat.chatBackground),
              std::tuple(true, true, true, true, "n", "bg"));
}

TEST_F(Messaging, SettingsAreWrittenWhateverTheServerSays) {
    signIn();
    receive(single, "older");
    receive(group, "newer");
    biz.SaveChatDraft("u11100", "never listed");
    platform.rpc().failNext("setSingleTop", RpcFault::refusal(500));
    EXPECT_FALSE(biz.SetChatToTop(single, true, false));
    EXPECT_THAT(idsOf(biz.GetSessionList()), ElementsAre(single, group));

    EXPECT_TRUE(biz.SetChatMute(group, true, false));
    EXPECT_TRUE(onServer(group).seats[kEmployee].muted && chat(group).isMute);

    biz.MarkChatUnreadCount(single, 3);
    EXPECT_TRUE(chat(single).forceMarkUnread);
    EXPECT_THAT(platform.rpc().calls("clearUnreadMsgCount"), IsEmpty());

    biz.SaveChatDraft(single, "draft");
    EXPECT_TRUE(biz.MarkChatAsHiddenWithChatId(single));
    signInAgain();
    EXPECT_THAT(idsOf(biz.GetSessionList()), ElementsAre(group));
    receive(single, "back");
    EXPECT_EQ(std::tuple(chat(single).isHidden, chat(single).isTop, chat(single).draft), std::tuple(false, false, ""));

    EXPECT_FALSE(biz.SetAudioRead(single, 12345));
    const int64_t voice = receive(single, "voice", ContentType::kAudio);
    EXPECT_TRUE(biz.SetAudioRead(single, voice) && findMessage(single, voice)->hasRead);
}

TEST_F(Messaging, TheChatListNamesEachGroupAsTheGroupAloneWould) {
    signIn();
    struct Case {
        std::string creator;
        Texts members;
    };
    // Members stored not by userId, the creator among them; members without a name; the user alone.
    const Case cases[] = {{"-1", {}},
                          {kColleague, {"m9", "m8", kColleague, "m7", "m6", "m4", "m5"}},
                          {kEmployee, {kEmployee}},
                          {"nobody", {"m3", "m2"}},
                          {kColleague, {}}};
    // More groups than one statement takes values.
    constexpr int64_t kFirstGroup = 900000;
    constexpr int kGroups = 1100;
    KVNDB::Rows<KVNDB::TqGroupMember> members;
    for (int64_t groupId = kFirstGroup; groupId < kFirstGroup + kGroups; ++groupId) {
        const Case& group = cases[std::min<size_t>(groupId - kFirstGroup, std::size(cases) - 1)];
        ASSERT_TRUE(groupTable().Insert(std::make_shared<KVNDB::TqGroup>(
            KVNDB::TqGroup{.groupId = groupId, .groupName = "G", .creatorId = group.creator})));
        ASSERT_TRUE(chatTable().Insert(std::make_shared<KVNDB::TqChatInfo>(KVNDB::TqChatInfo{
            .chatId = groupChatId(groupId), .lastUpdateTime = groupId, .isGroupChat = true, .groupId = groupId})));
        for (const std::string& member : group.members)
            members.push_back(std::make_shared<KVNDB::TqGroupMember>(
                KVNDB::TqGroupMember{.groupId = groupId,
                                     .userId = member,
                                     .userName = member == "m3" || member == "m4" ? "" : member + " W"}));
    }
    ASSERT_TRUE(memberTable().InsertList(members));

    const auto text = [](const std::vector<MemberInfo>& members) { return Biz::SerializeAvatarMembers(members); };
    std::vector<KVNDB::Row<KVNDB::TqGroup>> groups;
    std::vector<const KVNDB::TqGroup*> named;
    for (int64_t groupId = kFirstGroup; groupId < kFirstGroup + kGroups; ++groupId)
        named.push_back(groups.emplace_back(groupTable().SelectByGroupId(groupId)).get());
    const size_t asked = platform.rpc().calls("getSingleChatName").size();
    Texts unnamed;
    EXPECT_EQ(text(Biz::GetOtherMemberNames(named, unnamed).at(kFirstGroup + 3)), "nobody:,m3:,m2:m2 W");
    EXPECT_THAT(unnamed, ElementsAre("nobody"));
    // The list asks the server about the creator later, and only once.
    biz.GetSessionList();
    drain();
    biz.GetSessionList();
    drain();
    EXPECT_EQ(platform.rpc().calls("getSingleChatName").size(), asked + 1);

    const std::string colleague = std::string(kColleague) + ':' + Biz::GetSingleChatName(kColleague);
    EXPECT_EQ(text(Biz::GetOtherMemberNames(kFirstGroup + 1)), colleague + ",m9:m9 W,m8:m8 W,m7:m7 W,m6:m6 W");
    unnamed.clear();
    const auto batched = Biz::GetOtherMemberNames(named, unnamed);
    EXPECT_THAT(unnamed, IsEmpty());
    ASSERT_EQ(batched.size(), size_t{kGroups});
    for (const auto& [groupId, names] : batched)
        EXPECT_EQ(text(names), text(Biz::GetOtherMemberNames(groupId))) << groupId;

    size_t listed = 0;
    for (const TQChat& chat : biz.GetSessionList()) {
        if (chat.groupId >= kFirstGroup) {
            EXPECT_EQ(text(chat.avatarUser), text(batched.at(chat.groupId))) << chat.groupId;
            ++listed;
        }
    }
    EXPECT_EQ(listed, size_t{kGroups});
    EXPECT_EQ(platform.rpc().calls("getSingleChatName").size(), asked + 1);
}

TEST_F(Messaging, ANewChatShowsTheServersLastMessageWithoutBeingStored) {
    signIn();
    arriveUnseen(single, "from before");
    const TQChat shown = biz.GetChatByChatId(single);
    EXPECT_EQ(shown.chatName + shown.lastMsgSummary, "王磊from before");
    EXPECT_THAT(biz.GetSessionList(), IsEmpty());
}

TEST_F(Messaging, ANumberedNoticeSetsTheColumnOfItsType) {
    signIn();
    int64_t msgId = 0;
    const auto apply = [&](int contentType, std::optional<int> number) {
        const TQChat shown = biz.RefreshGroupChatByNotice({.chatId = group,
                                                           .msgId = ++msgId,
                                                           .tip = "tip",
                                                           .kind = LocalNoticeMessage::Number,
                                                           .number = number,
                                                           .contentType = contentType});
        return std::tuple(shown.groupType, shown.hasGag, shown.disabled);
    };
    EXPECT_EQ(apply(kMembersGagged, 1), std::tuple(0, true, false));
    EXPECT_EQ(apply(kMembersUngagged, std::nullopt), std::tuple(0, true, false));
    EXPECT_EQ(apply(kGroupAvatarChanged, 11), std::tuple(0, true, false));
    EXPECT_EQ(chat(group).unreadCount, 3);

    // A secret chat stores no notices, and goes altogether when it ends.
    EXPECT_EQ(apply(kGroupTypeChanged, 3), std::tuple(3, true, false));
    EXPECT_EQ(history(group).size(), 3u);
    EXPECT_EQ(apply(kGroupDestroyed, 1), std::tuple(3, true, true));
    EXPECT_FALSE(chatTable().SelectByChatId(group));
    EXPECT_THAT(history(group), IsEmpty());
}

TEST_F(Messaging, HistoryComesFromTheServerWithoutGaps) {
    for (const std::string& chatId : {single, group}) {
        arriveUnseen(chatId, "old picture", ContentType::kImage);
        sandbox::generateHistory(*platform.world(), onServer(chatId), 50);
        onServer(chatId).seats[kEmployee].readUpTo = platform.world()->tick();
    }
    signIn();

    for (const std::string& chatId : {single, group}) {
        const auto pictures = biz.GetMsgListBySubType(chatId, -1, 15, false);
        EXPECT_THAT(textsOf(pictures.items), ElementsAre("old picture"));
        EXPECT_FALSE(pictures.hasMore);
        EXPECT_THAT(history(chatId), ElementsAre("message 50"));

        MessageQuery query{.chatId = chatId, .count = 30};
        for (const auto& [first, isEnd] : {std::pair("message 21", false), std::pair("old picture", true)}) {
            query.reqId = chatId + first;
            EXPECT_TRUE(biz.SearchMessagesByCondition(query).hasMore);
            ASSERT_EVENTUALLY(events.last(MessageEvent::kRoamFinished)["reqId"] == query.reqId);
            const nlohmann::json page = events.last(MessageEvent::kRoamFinished);
            EXPECT_EQ(page["msgList"][0]["content"], first);
            EXPECT_EQ(page["bEnd"], isEnd);
            query.lastMsgId = jsonToInt64(page["msgList"][0]["msgId"]);
        }
        EXPECT_EQ(history(chatId).size(), 51u);
        EXPECT_EQ(chat(chatId).unreadCount, 0);
    }
}

TEST_F(Messaging, QuotesAndWildcardsAreOnlyText) {
    signIn();
    const int64_t plain = receive(single, "plain");
    receive(single, "100% o'clock");
    receive(group, "a_b 100%", 1, R"({"atAll":true})");

    EXPECT_THAT(textsOf(biz.SearchChatMessagesByKeyword(single, "% o'")), ElementsAre("100% o'clock"));
    EXPECT_THAT(idsOf(biz.SearchContentMessages("_", 6).items), ElementsAre(group));
    EXPECT_THAT(biz.SearchChatsByKeyword("%", 6).items, IsEmpty());
    const auto found = biz.SearchMessagesByKeyword("%", 1, 1);
    EXPECT_THAT(idsOf(found.items), ElementsAre(single));
    EXPECT_EQ(std::pair(found.total, found.hasMore), std::pair(2, false));

    for (const std::string hostile : {"g1' or '1'='1", "u' or '1'='1"}) {
        biz.SaveChatDraft(hostile, "x");
        biz.MarkChatUnreadCount(hostile, 0);
        biz.ClearChatMessages(hostile);
        EXPECT_FALSE(biz.DeleteMessage(plain, hostile));
        EXPECT_THAT(history(hostile), IsEmpty());
    }
    EXPECT_EQ(history(single).size(), 2u);
    EXPECT_EQ(biz.GetUnreadCountList().atMe, 1);
}

TEST_F(Messaging, LinkCardsAreBoundedCachedAndKeepTheCookiesHome) {
    signIn();
    std::map<std::string, std::string> card;
    EXPECT_FALSE(biz.LinkRecognition("file:///etc/passwd", 1, card));

    sandbox::HttpServer foreign("127.0.0.2");
    auto endless = sandbox::HttpResponse::html("<head><title>News</title></head>" + std::string(2'000'000, ' '));
    endless.stallAfter = 1'000'000;
    for (sandbox::HttpServer* server : {&platform.http(), &foreign}) {
        server->route("/news", endless);
        for (int time = 0; time < 2; ++time) {
            ASSERT_TRUE(biz.LinkRecognition(server->url("news"), server->port(), card));
            EXPECT_EQ(card["title"], "News");
        }
        ASSERT_EQ(server->requests("/news").size(), 1u);
        EXPECT_EQ(server->requests("/news").front().cookies.contains("token"), server != &foreign);
    }
}

} // namespace
