// No message is lost or doubled, whichever way it comes.

#include "business/message/message_tables.h"
#include "business/message/unconfirmed_sends.h"
#include "net/services/single_chat.h"
#include "store/settings/config_biz.h"
#include "tests/business/message/messaging_fixture.h"

using namespace KVNS;
using namespace std::chrono_literals;
using sandbox::RpcFault;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

sandbox::Message revocationOf(const sandbox::Message& message, const std::string& by = kColleague) {
    return {message.id + 1000, by, MsgKind::kRevoke,
            Lorq::pack(RevokeMsgBody{.msgId = message.id, .userName = "王磊", .sendTime = message.sendTime})};
}

/// How many delivery receipts of that message went out through the service, which in a group names the sender.
size_t receiptsOf(const std::vector<sandbox::RpcCall>& calls, const std::string& service,
                  const sandbox::Message& message) {
    const bool inGroup = service == "GroupChat";
    const std::string receipt =
        Lorq::pack(ReadReceiptBody{message.id, ReadReceiptBody::Delivered, inGroup ? message.fromId : ""});
    return std::ranges::count_if(calls, [&](const sandbox::RpcCall& call) {
        return call.service == service && call.payload.find(receipt) != std::string::npos;
    });
}

TEST_F(Messaging, PushesCountOnceInAnyOrder) {
    signIn();
    for (const std::string& chatId : {single, group}) {
        const size_t eventsBefore = events.count(MessageEvent::kNewMessage);
        const size_t sentBefore = platform.rpc().calls("sendMsg").size();
        const auto first = arriveUnseen(chatId, "first");
        auto second = arriveUnseen(chatId, "second");
        second.sendTime = first.sendTime;
        push(chatId, {second, first, second, first});

        // Each push, repeated or not, is answered once, through the service that pushed it.
        const std::vector<sandbox::RpcCall> sent = platform.rpc().calls("sendMsg");
        const std::vector<sandbox::RpcCall> answers(sent.begin() + static_cast<ptrdiff_t>(sentBefore), sent.end());
        const std::string service = chatId == group ? "GroupChat" : "SingleChat";
        EXPECT_EQ(answers.size(), 4u);
        EXPECT_EQ(receiptsOf(answers, service, first), 2u);
        EXPECT_EQ(receiptsOf(answers, service, second), 2u);

        EXPECT_THAT(history(chatId), ElementsAre("first", "second"));
        EXPECT_EQ(events.count(MessageEvent::kNewMessage), eventsBefore + 2);
        EXPECT_EQ(chat(chatId).unreadCount, 2);
        EXPECT_EQ(chat(chatId).lastMsgSummary, "second");
        EXPECT_EQ(chat(chatId).lastMsgId, second.id);
    }
}

TEST_F(Messaging, WhatWasRevokedOrDeletedStaysSoEvenWhenThatCameFirst) {
    signIn();
    const auto kept = arriveUnseen(single, "kept");
    const auto early = arriveUnseen(single, "revoked before it came");
    const auto late = arriveUnseen(single, "revoked afterwards");
    const auto deleted = arriveUnseen(single, "deleted");
    const sandbox::Message deletion{1, kEmployee, MsgKind::kDeletion,
                                    Lorq::pack(DelMsgData{.msgIds = {deleted.id}, .userId = kColleague})};
    push(single, {kept, revocationOf(early), deletion, early, late, deleted, revocationOf(late), late});

    EXPECT_THAT(history(single), ElementsAre("kept", "王磊撤回了一条消息", "王磊撤回了一条消息"));
    EXPECT_EQ(chat(single).unreadCount, 1);
    EXPECT_EQ(chat(single).lastMsgSummary, "王磊撤回了一条消息");
}

TEST_F(Messaging, APeerRevokesOnlyTheirOwnMessagesInTheirOwnChat) {
    signIn();
    TQMessage mine = outgoing(single, "mine");
    ASSERT_EQ(biz.SendMessage(mine), 0);
    const int64_t theirs = receive(single, "theirs");
    push(single, {revocationOf({mine.msgId}), revocationOf({theirs}, sandbox::kAdministrator)});
    EXPECT_THAT(history(single), ElementsAre("mine", "theirs"));
}

TEST_F(Messaging, AFailedSendKeepsItsNumberAndItsIdStaysLocal) {
    signIn();
    const int64_t lastId = receive(single, "hello");
    TQMessage message = outgoing(single, "reply");
    message.sequence = biz.GetSeqId();
    message.attachmentLocalPath = "/pictures/a.png";
    const int64_t sequence = message.sequence;
    platform.rpc().failNext("sendMsg", RpcFault::refusal(612));

    EXPECT_EQ(biz.SendMessage(message), 612);
    EXPECT_EQ(findMessage(single, sequence)->msgState, MsgState::kFailed);
    EXPECT_TRUE(chat(single).isSendFailed);
    EXPECT_EQ(chat(single).lastMsgId, lastId);
    EXPECT_FALSE(biz.RevokeMessage({sequence}, false, single));

    message.attachmentLocalPath.clear();
    ASSERT_EQ(biz.SendMessage(message), 0);
    EXPECT_THAT(history(single), ElementsAre("hello", "reply"));
    EXPECT_EQ(findMessage(single, message.msgId)->sequence, sequence);
    EXPECT_EQ(findMessage(single, message.msgId)->attachmentLocalPath, "/pictures/a.png");
    EXPECT_FALSE(chat(single).isSendFailed);

    TQMessage draft = outgoing(single, "never sent");
    ASSERT_TRUE(biz.SaveMessage(draft));
    ASSERT_TRUE(biz.ClearChatMessages(single));
    EXPECT_EQ(onServer(single).seats[kEmployee].clearedUpTo, message.msgId);
    EXPECT_THAT(history(single), IsEmpty());
}

TEST_F(Messaging, ASendWhoseAnswerWasLostIsHealedByTheNextLogin) {
    signIn();
    platform.rpc().failNext("sendMsg", {.kind = RpcFault::DropAfter});
    TQMessage message = outgoing(group, "did it arrive?");
    std::ignore = biz.SendMessage(message);

    signInAgain();
    ASSERT_THAT(history(group), ElementsAre("did it arrive?"));
    const MessageRow row = firstMessage(visibleIn(group));
    EXPECT_EQ(row->msgState, MsgState::kSent);
    EXPECT_EQ(row->msgId, onServer(group).messages.rbegin()->first);
    EXPECT_FALSE(chat(group).isSendFailed);
    EXPECT_EQ(chat(group).unreadCount, 0);
}

// Once the session is back, the chat's history is read for a send that lost its link, which the server may have
// taken all the same; not for one that the server refused. Nothing is sent again.
TEST_F(Messaging, OnlyASendThatLostItsLinkIsLookedForOnceTheSessionIsBack) {
    struct Case {
        const char* what;
        RpcFault fault;
        bool isLookedFor;
    };
    // The refusal comes first: afterwards the chat holds one that lost its link.
    const Case cases[] = {
        {"refused", RpcFault::refusal(612), false},
        {"lost with the link", {.kind = RpcFault::DropBefore}, true},
    };
    signIn();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        platform.rpc().failNext("sendMsg", test.fault);
        TQMessage message = outgoing(single, test.what);
        ASSERT_NE(biz.SendMessage(message), 0);
        const size_t sends = platform.rpc().calls("sendMsg").size();
        const size_t looks = platform.rpc().calls("getSingleMsg").size();

        signInAgain();
        // The look reads away from the messaging queue, so it may come after the catch-up has ended.
        if (test.isLookedFor)
            EXPECT_EVENTUALLY(platform.rpc().calls("getSingleMsg").size() > looks);
        else
            EXPECT_EQ(platform.rpc().calls("getSingleMsg").size(), looks);
        EXPECT_EQ(platform.rpc().calls("sendMsg").size(), sends);
        EXPECT_EQ(messageTable().SelectByFromUidAndSequence(kEmployee, message.sequence)->msgState, MsgState::kFailed);
    }
}

// However long the link stays down, a send that lost it is given up only by a look that could read the chat's
// history: here the server has it, but every read is refused until the time that a late delivery takes has passed.
TEST_F(Messaging, ASendThatLostItsLinkIsStillLookedForAfterReadsOfTheHistoryFailed) {
    signIn();
    const auto isHistoryDown = std::make_shared<std::atomic<bool>>(true);
    platform.rpc().intercept([isHistoryDown](const sandbox::RpcCall& call) {
        return *isHistoryDown && call.method == "getSingleMsg" ? RpcFault::refusal(500) : RpcFault{};
    });
    platform.rpc().failNext("sendMsg", {.kind = RpcFault::DropBefore});
    TQMessage message = outgoing(single, "after a long outage");
    ASSERT_NE(biz.SendMessage(message), 0);
    const size_t sends = platform.rpc().calls("sendMsg").size();
    {
        const auto world = platform.world();
        sandbox::Message copy = sandbox::textMessage(*world, kEmployee, message.content);
        auto body = Lorq::unpack<ChatMsgBody>(copy.content).value();
        body.seqId = message.sequence;
        copy.content = Lorq::pack(body);
        world->store(onServer(single), copy);
        world->clockSkewMs += std::chrono::milliseconds(6min).count();
    }
    signInAgain();
    ASSERT_EQ(messageTable().SelectByFromUidAndSequence(kEmployee, message.sequence)->msgState, MsgState::kFailed);

    // The next look comes by itself a little later, with no login whose catch-up could bring the copy.
    *isHistoryDown = false;
    EXPECT_TRUE(test::waitFor(
        [&] {
            return messageTable().SelectByFromUidAndSequence(kEmployee, message.sequence)->msgState == MsgState::kSent;
        },
        30s));
    EXPECT_THAT(history(single), ElementsAre(message.content));
    EXPECT_EQ(platform.rpc().calls("sendMsg").size(), sends);
    platform.rpc().intercept(nullptr);
}

// A look for such a send waits on the network away from the messaging queue: what is pushed meanwhile is shown at
// once, however long the chat's history takes to come.
TEST_F(Messaging, ALookForASendThatLostItsLinkHoldsUpNoPush) {
    signIn();
    platform.rpc().failNext("sendMsg", {.kind = RpcFault::DropBefore});
    TQMessage message = outgoing(single, "lost with the link");
    ASSERT_NE(biz.SendMessage(message), 0);
    signInAgain();
    const size_t looks = platform.rpc().calls("getSingleMsg").size();

    platform.rpc().failNext("getSingleMsg", {.delay = 20s});
    biz.post(confirmUnconfirmedSends);
    ASSERT_EVENTUALLY(platform.rpc().calls("getSingleMsg").size() > looks);
    platform.switchboard()->push(kEmployee, 0, arriveUnseen(single, "pushed meanwhile"));
    EXPECT_TRUE(test::waitFor([&] { return std::ranges::count(history(single), "pushed meanwhile") == 1; }, 5s));
}

TEST_F(Messaging, ASynchronisationLooksPastWhatIsStoredOrRead) {
    signIn();
    Texts expected;
    for (int number = 0; number < 50; ++number)
        arriveUnseen(group, expected.emplace_back(std::to_string(number)));
    receive(group, expected.emplace_back("pushed"), 1, R"({"atAll":true})");
    biz.MarkChatUnreadCount(group, 0);
    arriveUnseen(group, expected.emplace_back("@you"), 1, R"({"atUserIds":["10002"]})");

    // The first try is cut after one page.
    const int64_t version = CUserConfigBiz::instance()->getInt64(TQ_USER_KEY_LAST_CHAT_VERSION);
    platform.rpc().intercept([pages = std::make_shared<int>()](const sandbox::RpcCall& call) {
        return call.method == "getGroupMsg" && ++*pages > 1 ? RpcFault::refusal(500) : RpcFault();
    });
    signInAgain();
    EXPECT_EQ(events.last(MessageEvent::kSyncFinished)["success"], false);
    EXPECT_EQ(CUserConfigBiz::instance()->getInt64(TQ_USER_KEY_LAST_CHAT_VERSION), version);

    platform.rpc().intercept(nullptr);
    signInAgain();
    EXPECT_EQ(history(group), expected);
    EXPECT_EQ(chat(group).unreadCount, 1);
    EXPECT_TRUE(chat(group).hasAt);
    EXPECT_EQ(biz.GetUnreadCountList().atMe, 1);
    EXPECT_THAT(textsOf(biz.GetUnreadAtMeMessageListByChatId(group, 1, 30, 0).items), ElementsAre("@you"));
    EXPECT_THAT(textsOf(biz.GetAtMeMessageList(15, 0, false).items), ElementsAre("@you", "pushed"));
}

TEST_F(Messaging, PagingEndsOnAServerThatRepeatsItselfOrSendsNothing) {
    signIn();
    const auto only = arriveUnseen(single, "only");
    const OfflineMsgClient::Page repeated{{only.id, kColleague, MsgKind::kChat, only.content}};
    for (const OfflineMsgClient::Page& page : {repeated, OfflineMsgClient::Page()}) {
        sandbox::generateHistory(*platform.world(), onServer(single), 30);
        platform.rpc().intercept([page](const sandbox::RpcCall& call) {
            return call.method == "getSingleMsg" ? RpcFault{.answer = sandbox::packAnswer(0, page, false)} : RpcFault();
        });
        const size_t before = platform.rpc().calls("getSingleMsg").size();
        signInAgain();
        EXPECT_EQ(platform.rpc().calls("getSingleMsg").size() - before, page.size() + 1);
    }
}

TEST_F(Messaging, WhatAnotherDeviceDidMeanwhileIsCaughtUp) {
    signIn();
    const int64_t gone = receive(single, "gone");
    receive(single, "stays");
    receive(group, "cleared");
    {
        const auto world = platform.world();
        onServer(single).find(gone)->hiddenFrom.insert(kEmployee);
        onServer(single).seats[kEmployee] = {.pinned = true, .muted = true, .changedAt = world->tick()};
        auto& deletions = world->accounts[kEmployee].deletions;
        deletions[world->tick()] = {.msgIds = {gone}, .userId = kColleague};
        deletions[world->tick()] = {.groupId = groupId, .isClear = true};
        onServer(group).seats[kEmployee] = {.clearedUpTo = world->tick(), .changedAt = world->tick()};
    }
    signInAgain();
    EXPECT_THAT(history(single), ElementsAre("stays"));
    EXPECT_THAT(history(group), IsEmpty());
    EXPECT_EQ(chat(single).unreadCount, 1);
    EXPECT_EQ(chat(group).unreadCount, 0);
    EXPECT_TRUE(chat(single).isTop && chat(single).isMute);

    const ChatOptionBody unpin{.type = ChatOptionBody::Top, .value = 0, .userId = kColleague};
    push(single, {{1, kEmployee, MsgKind::kOption, Lorq::pack(unpin)}, {2, kColleague, MsgKind::kUnreadCleared}});
    EXPECT_FALSE(chat(single).isTop);
    EXPECT_EQ(chat(single).unreadCount, 0);
    EXPECT_EQ(events.last(MessageEvent::kOptionChanged)["chatId"], single);
    EXPECT_THAT(platform.rpc().calls("clearUnreadMsgCount"), IsEmpty());
}

TEST_F(Messaging, AFloodOfPushesLosesNothing) {
    signIn();
    Texts expected;
    {
        const auto board = platform.switchboard();
        board->floods = true;
        for (int number = 0; number < 1000; ++number)
            board->push(kEmployee, 0, arriveUnseen(single, expected.emplace_back(std::to_string(number))));
        for (const int peer : board->peersOf(kEmployee))
            platform.rpc().close(peer);
    }
    ASSERT_EVENTUALLY(events.count(MessageEvent::kNewMessage) > 0);
    signInAgain();
    EXPECT_EQ(history(single), expected);
    EXPECT_EQ(chat(single).unreadCount, 1000);
}

TEST_F(Messaging, TheLastUsersWorkDoesNotReachTheNextUsersTables) {
    signIn();
    const auto previous = MessageUser::current();
    platform.signOut();
    signIn(sandbox::kAdministrator);
    {
        const MessageUser::Pin pin(previous);
        TQMessage message = outgoing(single, "too late");
        EXPECT_NE(biz.SendMessage(message), 0);
        biz.SaveChatDraft(single, "too late");
    }
    EXPECT_FALSE(chatTable().SelectByChatId(single));
    EXPECT_THAT(onServer(single).messages, IsEmpty());
}

TEST_F(Messaging, FilesAreOfferedForDownloadWhenTheSettingAsks) {
    CGlobalConfigBiz::instance()->setBool(TQ_G_KEY_AUTO_DOWNLOAD_CHAT_FILE, true);
    // Shared with the callback, which stays with the message singleton after the test.
    const auto offered = std::make_shared<Texts>();
    biz.setAutoDownloadCallback([offered](const TQMessage& message) { offered->push_back(message.content); });
    signIn();
    receive(single, "text");
    const auto file = arriveUnseen(single, "report.pdf", ContentType::kFile);
    push(single, {file, file});
    EXPECT_THAT(*offered, ElementsAre("report.pdf"));
    EXPECT_EQ(chat(single).lastMsgSummary, "[文件]");
}

TEST_F(Messaging, AFileNoticeShowsItsTextAndNamesTheFileAndAnUnreadableOneIsDropped) {
    signIn();
    const auto unreadable = arriveUnseen(single, "not a packed notice", ContentType::kFileNotice);
    platform.switchboard()->push(kEmployee, 0, unreadable);
    const auto notice = FileNoticeBody{.fromUid = kColleague,
                                       .userName = "王磊",
                                       .content = "王磊 shared a file",
                                       .fileName = "plan.xlsx",
                                       .type = ContentType::kFile};
    receive(single, Lorq::pack(notice), ContentType::kFileNotice);

    const auto stored = biz.SearchMessagesByCondition({.chatId = single, .count = 10, .onlyLocalMsg = true}).items;
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].content, "王磊 shared a file");
    const nlohmann::json extra = nlohmann::json::parse(stored[0].detail.extdata);
    EXPECT_EQ(extra.value("fileName", ""), "plan.xlsx");
    EXPECT_EQ(extra.value("fromUid", ""), kColleague);
    EXPECT_EQ(extra.value("type", 0), ContentType::kFile);
}

} // namespace
