// What a login brings, and when the page can show it.

#include "business/message/message_store.h"
#include "business/message/message_tables.h"
#include "store/settings/config_biz.h"
#include "tests/business/message/messaging_fixture.h"

#include <numeric>

using sandbox::RpcFault;
using testing::UnorderedElementsAre;
using namespace std::chrono_literals;

namespace {

Texts idsOf(const std::vector<TQChat>& chats) {
    Texts ids;
    for (const TQChat& chat : chats)
        ids.push_back(chat.chatId);
    return ids;
}

TEST_F(Messaging, TheChatListShowsBeforeItsChatsAndTheDirectoryAreDone) {
    arriveUnseen(single, "one");
    arriveUnseen(single, "two");
    arriveUnseen(group, "three");
    platform.rpc().intercept([](const sandbox::RpcCall& call) {
        RpcFault fault;
        if (call.method == "isUserMuteByMe" || call.method == "getGroupInfo" || call.method == "getUsersSegment")
            fault.delay = 1s;
        return fault;
    });
    platform.signIn();
    ASSERT_EVENTUALLY(idsOf(biz.GetSessionList()).size() == 2);
    // The page is told just after the rows are committed, and not by the event of one chat's option, whose data the
    // platform's pages read.
    ASSERT_EVENTUALLY(events.count(MessageEvent::kListChanged) >= 1u);
    EXPECT_EQ(events.count(MessageEvent::kOptionChanged), 0u);
    EXPECT_EQ(events.count(MessageEvent::kSyncFinished), 0u);
    EXPECT_EQ(events.count("contact.user.syncfinish"), 0u);
    for (const TQChat& shown : biz.GetSessionList())
        EXPECT_EQ(shown.unreadMsgCount, shown.chatId == single ? 2 : 1) << shown.chatId;

    // The second comes with the user's first directory.
    EXPECT_EVENTUALLY(events.count(MessageEvent::kSyncFinished) >= 2);
    EXPECT_EQ(events.last(MessageEvent::kSyncFinished)["success"], true);
    EXPECT_EQ(chat(group).chatName, "Team");
    EXPECT_THAT(history(single), testing::ElementsAre("one", "two"));
    platform.rpc().intercept(nullptr);
    drain();
}

TEST_F(Messaging, AFailedCallAboutOneChatHoldsNoneOfTheList) {
    arriveUnseen(single, "one");
    arriveUnseen(group, "two");
    {
        const auto world = platform.world();
        onServer(single).seats[kEmployee] = {.muted = true, .changedAt = world->tick()};
    }
    std::atomic<bool> refusing = true;
    platform.rpc().intercept([&](const sandbox::RpcCall& call) {
        const bool refused = call.method == "isUserMuteByMe" || call.method == "getGroupInfo";
        return refusing && refused ? RpcFault::refusal(500) : RpcFault();
    });
    signIn();
    EXPECT_EQ(events.last(MessageEvent::kSyncFinished)["success"], true);
    EXPECT_THAT(idsOf(biz.GetSessionList()), UnorderedElementsAre(single, group));
    // The list of mutes says what the one call could not.
    EXPECT_TRUE(chat(single).isMute);
    EXPECT_FALSE(groupTable().SelectByGroupId(groupId));
    EXPECT_THAT(platform.rpc().calls("getGroupBaseInfo"), testing::IsEmpty());

    // Reading the list asks for the group that it lacks, without waiting for it.
    refusing = false;
    const size_t before = events.count(MessageEvent::kListChanged);
    biz.GetSessionList();
    EXPECT_EVENTUALLY(groupTable().SelectByGroupId(groupId) != nullptr);
    EXPECT_EVENTUALLY(events.count(MessageEvent::kListChanged) > before);
    platform.rpc().intercept(nullptr);
}

TEST_F(Messaging, AGroupMutedOrUnmutedElsewhereIsSoAfterTheNextLogin) {
    signIn();
    receive(group, "one");
    receive(single, "two");
    // Another mute, so that the lists are never both empty.
    {
        const auto world = platform.world();
        onServer(single).seats[kEmployee] = {.muted = true, .changedAt = world->tick()};
    }
    for (const bool muted : {true, false}) {
        {
            const auto world = platform.world();
            onServer(group).seats[kEmployee] = {.muted = muted, .changedAt = world->tick()};
        }
        signInAgain();
        EXPECT_EQ(chat(group).isMute, muted);
        const auto stored = groupTable().SelectByGroupId(groupId);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->isMute, muted);
        EXPECT_TRUE(chat(single).isMute);
    }
}

TEST_F(Messaging, AMuteListThatCannotBeReadUnmutesNothing) {
    signIn();
    receive(group, "one");
    {
        const auto world = platform.world();
        onServer(group).seats[kEmployee] = {.muted = true, .changedAt = world->tick()};
    }
    signInAgain();
    ASSERT_TRUE(chat(group).isMute);
    // A refusal, an answer that holds its return code alone, and two empty lists, as from a server that cannot find
    // the user's settings for a moment, say nothing of the mutes.
    for (const RpcFault& fault : {RpcFault::refusal(500), RpcFault{.answer = sandbox::packAnswer(0)},
                                  RpcFault{.answer = sandbox::packAnswer(0, std::vector<int64_t>())}}) {
        platform.rpc().intercept(
            [&](const sandbox::RpcCall& call) { return call.method == "getUserGroupMutes" ? fault : RpcFault(); });
        signInAgain();
        EXPECT_TRUE(chat(group).isMute);
        const auto stored = groupTable().SelectByGroupId(groupId);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->isMute);
    }
    platform.rpc().intercept(nullptr);
}

// The calls that close a synchronisation go in two groups, each together: those due before the chat list's rows are
// written in full, and those due after the unread single messages, which go alone between them. An answer that is
// held holds what the later answers of its group write, and the end, but not their calls; what comes after is asked
// only once it is written.
TEST_F(Messaging, TheClosingCallsGoTogetherWhileTheirAnswersAreWrittenInTurn) {
    signIn();
    receive(group, "one");
    receive(single, "two");
    // So that the group's mute is also undone: two empty lists change nothing.
    {
        const auto world = platform.world();
        onServer(single).seats[kEmployee] = {.muted = true, .changedAt = world->tick()};
    }
    struct Case {
        std::string held;
        Texts together;
        Texts notYet;
        /// Stored from an answer after the held one.
        const char* version;
    };
    const Case cases[] = {
        {"getJoinedGroups",
         {"checkDelData"},
         {"getSingleUnreadMsg", "getMuteUsersByMe", "checkJoinApply"},
         TQ_USER_KEY_LAST_CHECK_CLEAR_MSG_TIME},
        {"getSingleUnreadMsg",
         {},
         {"getMuteUsersByMe", "getUserGroupMutes", "getUserOfflineUnreadData", "checkJoinApply"},
         TQ_USER_KEY_LAST_APPLY_G_CONTACTS_VERSION},
        {"getUserGroupMutes",
         {"getUserOfflineUnreadData", "checkJoinApply"},
         {},
         TQ_USER_KEY_LAST_APPLY_G_CONTACTS_VERSION},
    };
    const auto storedVersion = [](const char* key) { return CUserConfigBiz::instance()->getInt64(key); };
    for (const Case& held : cases) {
        SCOPED_TRACE(held.held);
        const bool muted = !chat(group).isMute;
        int64_t changedAt = 0;
        {
            const auto world = platform.world();
            onServer(group).seats[kEmployee] = {.muted = muted, .changedAt = changedAt = world->tick()};
        }
        std::map<std::string, size_t> asked;
        for (const Texts& methods : {Texts{held.held}, held.together, held.notYet}) {
            for (const std::string& method : methods)
                asked[method] = platform.rpc().calls(method).size();
        }
        platform.rpc().intercept(
            [&](const sandbox::RpcCall& call) { return RpcFault{.delay = call.method == held.held ? 2s : 0ms}; });
        drain();
        const size_t finished = events.count(MessageEvent::kSyncFinished);
        platform.signIn();
        const auto isAsked = [&](const std::string& method) {
            return platform.rpc().calls(method).size() > asked[method];
        };
        ASSERT_EVENTUALLY(isAsked(held.held) && std::ranges::all_of(held.together, isAsked));
        // While the held answer is on its way.
        for (const std::string& method : held.notYet)
            EXPECT_EQ(platform.rpc().calls(method).size(), asked[method]) << method;
        EXPECT_LT(storedVersion(held.version), changedAt);
        EXPECT_NE(chat(group).isMute, muted);
        EXPECT_EQ(events.count(MessageEvent::kSyncFinished), finished);

        EXPECT_EVENTUALLY(events.count(MessageEvent::kSyncFinished) > finished);
        EXPECT_EQ(events.last(MessageEvent::kSyncFinished)["success"], true);
        EXPECT_GE(storedVersion(held.version), changedAt);
        EXPECT_EQ(chat(group).isMute, muted);
        platform.rpc().intercept(nullptr);
    }
}

// The chats whose messages come in while the store is still busy with earlier ones are stored together, and each
// keeps its own: all of its pages, its newest message in its row, and its count.
TEST_F(Messaging, ChatsCaughtUpTogetherEachKeepTheirOwnMessagesAndCount) {
    constexpr int kChats = 30;
    // Three pages a chat.
    constexpr int kMessages = 45;
    std::vector<std::string> chatIds;
    std::map<std::string, int64_t> newest;
    for (int number = 0; number < kChats; ++number) {
        const auto world = platform.world();
        sandbox::Chat& chat = world->groupChat(world->createGroup("Team", {kColleague, kEmployee}).id);
        chatIds.push_back(groupChatId(chat.groupId));
        for (int message = 0; message < kMessages; ++message)
            newest[chatIds.back()] =
                world
                    ->store(chat,
                            sandbox::textMessage(*world, kColleague, chatIds.back() + "/" + std::to_string(message)))
                    .id;
    }
    // The first chat's pages come last, so the others wait for the store together.
    std::atomic<bool> first = true;
    platform.rpc().intercept([&](const sandbox::RpcCall& call) {
        RpcFault fault;
        if (call.method == "getGroupMsg" && first.exchange(false))
            fault.delay = 300ms;
        return fault;
    });
    signIn();
    platform.rpc().intercept(nullptr);
    for (const std::string& chatId : chatIds) {
        const Texts stored = history(chatId);
        ASSERT_EQ(stored.size(), size_t{kMessages}) << chatId;
        EXPECT_EQ(stored.front(), chatId + "/0");
        EXPECT_EQ(stored.back(), chatId + "/" + std::to_string(kMessages - 1));
        EXPECT_EQ(chat(chatId).lastMsgId, newest[chatId]);
        EXPECT_THAT(chat(chatId).lastMsgSummary, testing::HasSubstr(stored.back()));
        EXPECT_EQ(chat(chatId).unreadCount, kMessages);
    }
}

// The unread single-chat messages after a long time away are looked up many at a time, each by its chat and id.
TEST_F(Messaging, StoredSingleMessagesAreFoundManyAtATime) {
    signIn();
    const int64_t inSingle = receive(single, "one");
    const int64_t inGroup = receive(group, "two");
    EXPECT_THAT(storedSingleMessages({}), testing::IsEmpty());
    // More ids than one query names, with the stored ones last.
    std::vector<int64_t> ids(1000);
    std::iota(ids.begin(), ids.end(), std::max(inSingle, inGroup) + 1);
    ids.push_back(inGroup);
    ids.push_back(inSingle);
    EXPECT_THAT(storedSingleMessages(ids), testing::ElementsAre(std::pair(single, inSingle)));
}

} // namespace
