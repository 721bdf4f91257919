// The real executable and the sandbox's page, used as a person would: only keys and the mouse go in.

#include "tests/support/client/client.h"
#include "tests/support/desktop.h"
#include "tests/support/test.h"

#include <QImage>

using namespace std::chrono_literals;
using nlohmann::json;
using sandbox::kColleague;
using sandbox::kEmployee;
using test::xdotool;

namespace {

TEST(Conversation, TypedTextAndAScreenshotReachTheColleagueWhoseAnswerIsRead) {
    sandbox::Sandbox platform;
    sandbox::Chat& chat = platform.world()->singleChat(kEmployee, kColleague);
    const auto colleagueSays = [&](const char* text) {
        const auto board = platform.switchboard();
        return board->post(chat, sandbox::textMessage(board->world, kColleague, text)).id;
    };
    const auto isRead = [&](int64_t msgId) { return platform.world(), chat.find(msgId)->readBy.contains(kEmployee); };
    const auto lastMessage = [&] {
        return platform.world(), Lorq::unpack<KVNS::ChatMsgBody>(chat.messages.rbegin()->second.content).value();
    };
    const int64_t waiting = colleagueSays("are you there?");

    // The page opens the first chat by itself, and marks it as read once its text field has been clicked.
    test::Client client(platform);
    client.start();
    client.signIn();
    xdotool({"mousemove", "--window", client.windows(test::Client::kMainTitle).value(0), "800", "750", "click", "1"});
    ASSERT_EVENTUALLY(isRead(waiting));
    xdotool({"key", "y", "e", "s", "Return"});
    ASSERT_EVENTUALLY(lastMessage().content == "yes");
    const int64_t answer = colleagueSays("show me");
    ASSERT_EVENTUALLY(isRead(answer));

    // The screenshot button comes just before the text field.
    xdotool({"key", "shift+Tab", "Return"});
    ASSERT_EVENTUALLY(xdotool({"getwindowfocus", "-f", "getwindowpid"}).toLongLong() != client.process().processId());
    xdotool({"mousemove", "400", "300", "mousedown", "1", "mousemove", "700", "500", "mouseup", "1"});
    xdotool({"mousemove", "550", "400", "click", "--repeat", "2", "--delay", "50", "1"});
    ASSERT_EVENTUALLY(lastMessage().type == KVNS::ContentType::kImage);
    const std::string png = platform.http().requests("/sfs/upload/bizfile").at(0).body;
    EXPECT_NEAR(QImage::fromData(QByteArray::fromStdString(png)).width(), 300, 1);
    // The page shows it through the file cache.
    EXPECT_EVENTUALLY(!platform.http().requests("/sfs/file").empty());
    client.saveScreen("conversation");
}

TEST(Conversation, AGroupIsMadeFromTheDirectoryAndGetsAFile) {
    sandbox::Sandbox platform;
    test::Client client(platform);
    client.start();
    client.signIn();
    const QString window = client.windows(test::Client::kMainTitle).value(0);
    const auto click = [&](int x, int y) {
        xdotool({"mousemove", "--window", window, QString::number(x), QString::number(y), "click", "1"});
    };
    ASSERT_EVENTUALLY(!platform.rpc().calls("getOrgActiveUser").empty());

    // From the tab, the keyboard passes the two further tabs, the organisation, the name and the button, then the
    // members.
    click(40, 122);
    xdotool({"key", "Tab", "Tab", "Tab", "Tab", "G", "Tab", "Tab", "space", "Tab", "Tab", "space"});
    xdotool({"key", "shift+Tab", "shift+Tab", "shift+Tab", "Return"});
    ASSERT_EVENTUALLY(platform.world()->groups.size() == 1);
    const sandbox::Group group = platform.world()->groups.begin()->second;
    EXPECT_EQ(group.members.size(), 3u);

    // The page opens the new chat, which has the button for files.
    const QString path = test::writeFile(test::scratchPath("plan.bin"), test::randomBytes(100000));
    const int windows = client.windows().size();
    ASSERT_EVENTUALLY(click(445, 693), client.windows().size() > windows);
    ASSERT_EVENTUALLY(xdotool({"getactivewindow"}).trimmed() != window);
    xdotool({"type", path});
    xdotool({"key", "Return"});
    const auto hasFileMessage = [&] {
        return std::ranges::any_of(platform.world()->groupChat(group.id).messages, [](const auto& message) {
            const auto body = Lorq::unpack<KVNS::ChatMsgBody>(message.second.content);
            return body && body->content == "plan.bin";
        });
    };
    EXPECT_EVENTUALLY(hasFileMessage());
    client.saveScreen("group");
}

/// The copies of the text among the chat's messages on the server.
long copiesOn(sandbox::Sandbox& platform, const sandbox::Chat& chat, std::string_view text) {
    const auto world = platform.world();
    return std::ranges::count_if(chat.messages, [&](const auto& message) {
        const auto body = Lorq::unpack<KVNS::ChatMsgBody>(message.second.content);
        return body && body->content == text;
    });
}

/// How many elements of the page's message list the selector finds.
int shownIn(test::Client& client, const char* selector) {
    return client.page()
        .evaluate(QString("[...document.querySelectorAll('#messages %1')].length").arg(selector))
        .get<int>();
}

/// Signs in and opens the chat, in which the colleague has written first.
void openChat(sandbox::Sandbox& platform, sandbox::Chat& chat, test::Client& client) {
    {
        const auto board = platform.switchboard();
        board->post(chat, sandbox::textMessage(board->world, kColleague, "are you there?"));
    }
    client.start();
    client.signIn();
    xdotool({"mousemove", "--window", client.windows(test::Client::kMainTitle).value(0), "800", "750", "click", "1"});
    ASSERT_EVENTUALLY(shownIn(client, ".bubble") == 1);
}

// The login after a cut gets no answer, and its link is cut too while it waits, as when a link fails twice in a row.
// The connection is known to be gone at once: the client signs in again on another, and what the user wrote meanwhile
// goes out, rather than both waiting out their time-outs on a link that has closed.
TEST(Conversation, ALinkCutWhileItsLoginAwaitsTheAnswerIsReplacedAtOnce) {
    constexpr char kText[] = "after two cuts";
    sandbox::Sandbox platform;
    sandbox::Chat& chat = platform.world()->singleChat(kEmployee, kColleague);
    test::Client client(platform);
    openChat(platform, chat, client);
    const auto logins = [&] { return platform.rpc().calls("uidTokenLoginAi").size(); };
    const size_t loginsBefore = logins();

    platform.rpc().failNext("uidTokenLoginAi", {sandbox::RpcFault::Ignore});
    platform.rpc().close(sandbox::RpcServer::kEveryPeer);
    xdotool({"type", kText});
    xdotool({"key", "Return"});
    ASSERT_EVENTUALLY(logins() == loginsBefore + 1);
    platform.rpc().close(sandbox::RpcServer::kEveryPeer);
    const auto cutAt = std::chrono::steady_clock::now();

    // Well within a request's time-out.
    ASSERT_TRUE(test::waitFor([&] { return copiesOn(platform, chat, kText) == 1; }, 10s));
    EXPECT_LT(std::chrono::steady_clock::now() - cutAt, 10s);
    EXPECT_FALSE(platform.switchboard()->peersOf(kEmployee).empty());
    EXPECT_EQ(shownIn(client, "button.failed"), 0);
}

} // namespace

// After a cut, the link fails several times in a row: each of the next logins has its connection cut too. What the
// user wrote meanwhile goes out as soon as a connection holds, rather than after its time-out.
TEST(Conversation, AMessageWrittenWhileTheLinkFailsAgainAndAgainGoesOutOnceItHolds) {
    constexpr char kText[] = "through a failing link";
    constexpr int kLoginsCut = 4;
    sandbox::Sandbox platform;
    sandbox::Chat& chat = platform.world()->singleChat(kEmployee, kColleague);
    test::Client client(platform);
    openChat(platform, chat, client);

    platform.rpc().failNext("uidTokenLoginAi", {sandbox::RpcFault::DropBefore}, kLoginsCut);
    platform.rpc().close(sandbox::RpcServer::kEveryPeer);
    const auto cutAt = std::chrono::steady_clock::now();
    xdotool({"type", kText});
    xdotool({"key", "Return"});

    // Well within a request's time-out.
    ASSERT_TRUE(test::waitFor([&] { return copiesOn(platform, chat, kText) == 1; }, 10s));
    EXPECT_LT(std::chrono::steady_clock::now() - cutAt, 10s);
    EXPECT_EQ(shownIn(client, "button.failed"), 0);
}

/// In a single chat the user sends again what failed; in a group the server's late copy comes back by push.
class SilentLink : public testing::TestWithParam<bool> {};

TEST_P(SilentLink, ATextSentIntoItIsStoredOnceOnEachSideAndTheClientReconnectsMeanwhile) {
    constexpr char kText[] = "through the silence";
    const bool inGroup = GetParam();
    sandbox::Sandbox platform;
    sandbox::Chat& chat =
        inGroup ? platform.world()->groupChat(platform.world()->createGroup("team", {kEmployee, kColleague}).id)
                : platform.world()->singleChat(kEmployee, kColleague);
    test::Client client(platform);
    const auto logins = [&] { return platform.rpc().calls("uidTokenLoginAi").size(); };
    const auto sends = [&] {
        return std::ranges::count_if(platform.rpc().calls("sendMsg"), [&](const sandbox::RpcCall& call) {
            return call.payload.find(kText) != call.payload.npos;
        });
    };
    openChat(platform, chat, client);
    const size_t loginsBefore = logins();

    platform.rpc().setSilent(sandbox::RpcServer::kEveryPeer, true);
    const auto silentFrom = std::chrono::steady_clock::now();
    xdotool({"type", kText});
    xdotool({"key", "Return"});
    ASSERT_EVENTUALLY(logins() > loginsBefore);
    // Heartbeats would begin only after a minute of silence.
    EXPECT_LT(std::chrono::steady_clock::now() - silentFrom, 30s);
    ASSERT_EVENTUALLY(shownIn(client, "button.failed") == 1);

    // What waited on the old link reaches the server late; it, and a resend over the new link, are the same message.
    // The resend goes while the old link still holds the first try: once the server has that, the client would find
    // it in the chat's history by itself, and the button could be gone before the click.
    if (!inGroup) {
        client.click("document.querySelector('#messages button.failed')");
        ASSERT_EVENTUALLY(copiesOn(platform, chat, kText) == 1);
    }
    platform.rpc().setSilent(sandbox::RpcServer::kEveryPeer, false);
    ASSERT_EVENTUALLY(sends() == (inGroup ? 1 : 2));
    ASSERT_EVENTUALLY(copiesOn(platform, chat, kText) == 1);
    ASSERT_EVENTUALLY(shownIn(client, "button.failed") == 0);
    EXPECT_EQ(copiesOn(platform, chat, kText), 1);
    EXPECT_EQ(shownIn(client, ".bubble"), 2);
}

INSTANTIATE_TEST_SUITE_P(Conversation, SilentLink, testing::Bool(),
                         [](const auto& info) { return info.param ? "InAGroup" : "InASingleChat"; });

// A stalled network keeps what the client wrote, and delivers it after the client has given up on the connection:
// the send's answer never comes, and the text is shown failed although the server has it. In a single chat no copy
// of it comes back by push. Once the server has it, the client finds it under its sequence number in the chat's
// history and shows it sent, and it sends nothing again by itself.
TEST(Conversation, ATextThatReachedTheServerAfterItsSendWasGivenUpIsShownSent) {
    constexpr char kText[] = "through the stall";
    constexpr int kSent = 1;
    sandbox::Sandbox platform;
    sandbox::Chat& chat = platform.world()->singleChat(kEmployee, kColleague);
    test::Client client(platform);
    openChat(platform, chat, client);
    const QString bridge = "import(new URL('js/bridge.js', location.href).href)";
    // What the page is told of the text's state, as it is told.
    client.page().evaluate(
        QString("%1.then(() => { const onEvent = window.onEvent; window.states = []; "
                "window.onEvent = (id, data) => { const message = id === 'chat.message.receivenewmsg' ? "
                "JSON.parse(decodeURIComponent(data)) : null; if (message?.message?.message === '%2') "
                "window.states.push(message.msgState); onEvent(id, data); }; return true; })")
            .arg(bridge, kText));
    const auto storedState = [&] {
        const json list = client.page().evaluate(QString("%1.then(({ call }) => call('chat', 'getMessageListByChatId', "
                                                         "{ chatId: 'u%2', count: 20, onlyLocalMsg: true }))")
                                                     .arg(bridge, kColleague));
        for (const json& stored : list.at("data").value("msgList", json::array())) {
            if (stored.value("content", "") == kText)
                return stored.value("msgState", 0);
        }
        return 0;
    };
    const auto sends = [&] {
        return std::ranges::count_if(platform.rpc().calls("sendMsg"), [&](const sandbox::RpcCall& call) {
            return call.payload.find(kText) != call.payload.npos;
        });
    };

    platform.rpc().setHeld(sandbox::RpcServer::kEveryPeer, true);
    xdotool({"type", kText});
    xdotool({"key", "Return"});
    ASSERT_EVENTUALLY(shownIn(client, "button.failed") == 1);
    EXPECT_EQ(copiesOn(platform, chat, kText), 0);

    platform.rpc().setHeld(sandbox::RpcServer::kEveryPeer, false);
    ASSERT_EVENTUALLY(copiesOn(platform, chat, kText) == 1);
    const auto arrived = std::chrono::steady_clock::now();
    EXPECT_EVENTUALLY(storedState() == kSent) << storedState();
    EXPECT_LT(std::chrono::steady_clock::now() - arrived, 20s);
    // Found by the look, the text is told to the page as sent. A login that comes only after the server has it, as
    // on a slow machine, finds it in its catch-up instead, and the page reads the chat again at the catch-up's end;
    // either way no event may leave it failed.
    EXPECT_EVENTUALLY(client.page().evaluate("window.states[window.states.length - 1] ?? 1") == kSent)
        << client.page().evaluate("window.states");
    EXPECT_EVENTUALLY(shownIn(client, "button.failed") == 0);
    EXPECT_EQ(sends(), 1);
    EXPECT_EQ(copiesOn(platform, chat, kText), 1);
}
