// The real executable against a sandbox, from its start through the sign-in to the page, and out again.

#include "sandbox/server/api/caller.h"
#include "tests/support/agent.h"
#include "tests/support/app_file.h"
#include "tests/support/client/client.h"
#include "tests/support/desktop.h"
#include "tests/support/test.h"

#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <nlohmann/json.hpp>

#include <csignal>
#include <functional>

using nlohmann::json;
using sandbox::HttpRequest;
using sandbox::HttpResponse;
using test::Client;
using test::xdotool;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

namespace {

constexpr auto& kLogin = sandbox::SignIn::kLogin;
constexpr auto& kUserInfo = sandbox::SignIn::kUserInfo;
constexpr auto& kSelectOrg = sandbox::SignIn::kSelectOrg;
constexpr auto& kPictureCode = sandbox::SignIn::kPictureCode;
constexpr char kHomePage[] = "/ai-agent-new/";
constexpr char kAgentPage[] = "/ai-agent-new/share.html";
constexpr char kExpiryTitle[] = "提示";
constexpr char kNoticeTitle[] = "消息提醒";
constexpr QRgb kErrorRed = 0xFFFF3922;
/// Within the main window.
constexpr QPoint kCloseButton{1256, 22};
/// Each arena but the main one lives in regions of this size, aligned to it, of which the used part is writable.
constexpr quint64 kArenaHeap = 64 * 1024 * 1024;
constexpr int kTexts = 20;
/// Long enough for the page to have shown and read what is stored.
constexpr std::chrono::seconds kLate{5};
/// A desktop session waits about this long at logout before it kills what is left.
constexpr std::chrono::seconds kQuitWithin{10};

/// The allocator's arena regions in the process's memory map.
int arenaHeaps(qint64 process) {
    struct Mapping {
        quint64 start = 0;
        quint64 end = 0;
        QByteArray access;
    };
    std::vector<Mapping> anonymous;
    for (const QByteArray& line : test::readFile(QString("/proc/%1/maps").arg(process)).split('\n')) {
        const QByteArrayList fields = line.simplified().split(' ');
        // Five fields: nothing is mapped from a file.
        if (fields.size() != 5)
            continue;
        const QByteArrayList range = fields[0].split('-');
        anonymous.push_back({range[0].toULongLong(nullptr, 16), range[1].toULongLong(nullptr, 16), fields[1]});
    }
    int heaps = 0;
    for (size_t at = 0; at < anonymous.size(); ++at) {
        const Mapping& used = anonymous[at];
        if (used.start % kArenaHeap != 0 || !used.access.startsWith("rw"))
            continue;
        const quint64 end = used.start + kArenaHeap;
        const Mapping* rest = at + 1 < anonymous.size() ? &anonymous[at + 1] : nullptr;
        if (used.end == end || (rest && rest->start == used.end && rest->end == end && rest->access.startsWith("---")))
            ++heaps;
    }
    return heaps;
}

/// The write-ahead logs of the client's databases that still hold pages, as a process leaves them that ends without
/// closing its databases.
QStringList filledWriteAheadLogs(const test::Home& home) {
    QStringList logs;
    for (QDirIterator file(home.path("home"), {"*-wal"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         file.hasNext();) {
        if (const QString path = file.next(); QFileInfo(path).size() > 0)
            logs << path;
    }
    return logs;
}

class MainRoad : public testing::Test {
protected:
    std::vector<HttpRequest> requests(const std::string& path) { return platform.http().requests(path); }

    HttpRequest lastRequest(const std::string& path) {
        const auto all = requests(path);
        return all.empty() ? HttpRequest() : all.back();
    }

    std::string userOf(const HttpRequest& request) { return sandbox::callerOf(*platform.world(), request); }
    bool isConnected(const std::string& uid) { return !platform.switchboard()->peersOf(uid).empty(); }

    void startAndSignIn(const QStringList& arguments = {}) {
        client.start(arguments);
        client.signIn();
        ASSERT_EVENTUALLY(isConnected(sandbox::kEmployee));
    }

    /// From a colleague, in the chat of the two.
    void postFromColleague(const std::string& text) {
        const auto board = platform.switchboard();
        board->post(board->world.singleChat(sandbox::kEmployee, sandbox::kColleague),
                    sandbox::textMessage(board->world, sandbox::kColleague, text));
    }

    /// From a colleague, until the chat list shows the last.
    void receiveTexts(int count) {
        std::string last;
        for (int text = 0; text < count; ++text)
            postFromColleague(last = "text " + std::to_string(text));
        ASSERT_EVENTUALLY(chatListShows(last));
    }

    bool chatListShows(const std::string& text) {
        return client.page()
            .evaluate(QString("document.getElementById('chat-list').textContent.includes('%1')")
                          .arg(QString::fromStdString(text)))
            .get<bool>();
    }

    /// Signs in on the showcase, does `meanwhile` once the page has shown, and waits for the end of the work after the
    /// sign-in and for the page to have cleared the count of the chat that it opens first: from then on only what the
    /// test does changes the chat list.
    void signInToTheShowcaseAndSettle(const std::function<void()>& meanwhile = [] {}) {
        sandbox::addShowcase(*platform.world());
        startAndSignIn();
        meanwhile();
        // The user's first directory brings a second synchronisation, which asks for the chat list first. A message
        // pushed after that waits on the client until it has ended, so that it shows only then.
        ASSERT_EVENTUALLY(platform.rpc().calls("getChatList").size() >= 2);
        postFromColleague("settled");
        ASSERT_EVENTUALLY(chatListShows("settled") &&
                          client.page()
                              .evaluate("document.querySelector('#chat-list > li.current')?.querySelector('.badge') "
                                        "=== null")
                              .get<bool>());
    }

    /// A group with a message from a colleague, and from now on every call of the method held beyond any patience,
    /// and those of `late` for a few seconds; signs in and gives back once the held call has been made.
    void signInWithAGroupWhile(const char* held, const char* late = "") {
        {
            const auto board = platform.switchboard();
            sandbox::Chat& group =
                board->world.groupChat(board->world.createGroup("team", {sandbox::kEmployee, sandbox::kColleague}).id);
            board->post(group, sandbox::textMessage(board->world, sandbox::kColleague, "first"));
        }
        auto asked = std::make_shared<std::atomic<bool>>(false);
        platform.rpc().intercept([=](const sandbox::RpcCall& call) {
            const bool holds = call.method == held;
            *asked = *asked || holds;
            return sandbox::RpcFault{.delay = holds                 ? 2 * test::kPatience
                                              : call.method == late ? kLate
                                                                    : std::chrono::milliseconds(0)};
        });
        client.start();
        client.signIn();
        ASSERT_EVENTUALLY(*asked);
    }

    void dismissExpiryNotice() {
        ASSERT_EVENTUALLY(client.shows(kExpiryTitle));
        xdotool({"windowactivate", "--sync", client.windows(kExpiryTitle).value(0), "key", "Escape"});
        ASSERT_EVENTUALLY(!client.shows(kExpiryTitle));
    }

    void quitFromTray() {
        const int windowsBefore = client.windows().size();
        clickTrayIcon("3");
        ASSERT_EVENTUALLY(client.windows().size() > windowsBefore);
        // Up goes round to the last entry of the menu.
        endWithKeys({"Up", "Return"});
    }

    void clickTrayIcon(const QString& button) {
        ASSERT_EVENTUALLY(!client.trayIcon().isEmpty());
        xdotool({"mousemove", "--window", client.trayIcon(), "8", "8", "click", button});
    }

    /// The tip is no window of its own, but its icon is the only red in the login window.
    bool showsErrorTip() {
        const WId window = client.windows(Client::kLoginTitle).value(0).toULongLong();
        const QImage picture = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
        const auto* pixels = reinterpret_cast<const QRgb*>(picture.constBits());
        return std::ranges::count(pixels, pixels + picture.sizeInBytes() / sizeof(QRgb), kErrorRed) > 0;
    }

    bool runs(const char* argument) {
        return std::ranges::any_of(client.processes(), [&](qint64 id) {
            return test::readFile(QString("/proc/%1/cmdline").arg(id)).contains(argument);
        });
    }

    void endWithKeys(const QStringList& keys) {
        endBy([&] { xdotool(QStringList{"key"} + keys); });
    }

    /// The cause ends the program within that time, normally and with status 0, and leaves none of its processes.
    void endBy(const std::function<void()>& cause, std::chrono::milliseconds within = test::kPatience) {
        const std::set<qint64> processes = client.processes();
        cause();
        ASSERT_TRUE(test::waitFor([&] { return client.process().state() == QProcess::NotRunning; }, within));
        EXPECT_EQ(client.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(client.process().exitCode(), 0);
        EXPECT_EVENTUALLY(std::ranges::none_of(processes, test::isAlive));
    }

    const test::Tray tray;
    sandbox::Sandbox platform;
    Client client{platform};
};

TEST_F(MainRoad, TypingAccountAndPasswordLeadsToThePage) {
    sandbox::addShowcase(*platform.world());
    startAndSignIn();
    client.saveScreen("main-window");

    ASSERT_THAT(requests(kLogin), SizeIs(1));
    const HttpRequest login = lastRequest(kLogin);
    const json credentials{{"client_type", "1"},
                           {"loginSrc", "pc"},
                           {"loginType", "ACCOUNT_PASSWORD"},
                           {"password", sandbox::kPassword},
                           {"remember", true},
                           {"username", platform.world()->accounts.at(sandbox::kEmployee).mobile}};
    EXPECT_EQ(login.body, credentials.dump());
    EXPECT_THAT(login.cookies, IsEmpty());

    for (const char* path : {kUserInfo, kSelectOrg, sandbox::Desk::kSideBar, kHomePage})
        EXPECT_EQ(userOf(lastRequest(path)), sandbox::kEmployee) << path;
    const json orgCode = lastRequest(kSelectOrg).json().at("orgCode");
    EXPECT_EQ(lastRequest(kSelectOrg).json(), json({{"orgCode", orgCode}}));
    EXPECT_EQ(lastRequest(sandbox::Desk::kSideBar).json(), json({{"belongCode", orgCode}, {"belongType", "TENANT"}}));
    EXPECT_EQ(lastRequest(kHomePage).cookie("userId"), sandbox::kEmployee);
    EXPECT_EQ(lastRequest(kHomePage).cookie("identify"), "1");
    EXPECT_FALSE(client.shows(Client::kLoginTitle));
}

TEST_F(MainRoad, TheChatListIsShownBeforeTheFirstChatHasOpened) {
    // The page opens the first chat by itself, and a group's reactions are asked of the server as it opens.
    signInWithAGroupWhile("getEmojiRecord");
    EXPECT_EVENTUALLY(client.page().evaluate("document.querySelectorAll('#chat-list > li').length").get<int>() == 1);
    platform.rpc().intercept(nullptr);
}

TEST_F(MainRoad, AChatListedBeforeItsMessagesShowsNoTimeYet) {
    // The list names the chat at once; its messages, and so the time of its newest, come with this call.
    signInWithAGroupWhile("getGroupMsg");
    const QString row = "document.querySelector('#chat-list > li')";
    ASSERT_EVENTUALLY(client.page().evaluate(row + "?.textContent.includes('team') === true").get<bool>());
    EXPECT_EQ(client.page().evaluate(row + ".querySelector('.end small').textContent").get<std::string>(), "");
    platform.rpc().intercept(nullptr);
}

TEST_F(MainRoad, ChatsListedAfterThePageHasReadTheListAreShown) {
    // The page has read the list, empty, before the server's comes, and the synchronisation never ends: only the
    // client's word that the list has changed has the page read it again.
    signInWithAGroupWhile("getGroupMsg", "getChatList");
    // Well before the held call's time-out of 30 s, after which the end of the synchronisation has it read again.
    EXPECT_TRUE(test::waitFor(
        [&] { return client.page().evaluate("document.querySelectorAll('#chat-list > li').length").get<int>() == 1; },
        std::chrono::seconds(15)));
    platform.rpc().intercept(nullptr);
}

TEST_F(MainRoad, ANewMessageMakesOnlyTheRowOfItsChatAgain) {
    // After it, nothing but the message below changes the list.
    signInToTheShowcaseAndSettle();
    const QString rows = "[...document.querySelectorAll('#chat-list > li')]";
    ASSERT_GT(client.page().evaluate(rows + ".map((row) => { row.kept = true; }).length").get<int>(), 2);

    receiveTexts(1);
    const json shown = client.page().evaluate(rows + ".map((row) => [row.kept === true, row.textContent])");
    EXPECT_THAT(shown[0][1].get<std::string>(), HasSubstr("text 0"));
    EXPECT_EQ(std::ranges::count_if(shown, [](const json& row) { return !row[0].get<bool>(); }), 1)
        << "rows made again: " << shown.dump();
    EXPECT_FALSE(shown[0][0].get<bool>());

    // Opening another chat moves the highlight: the rows of the chat left and of the chat opened are made again.
    const QString current = "document.querySelector('#chat-list > li.current')";
    const std::string left = client.page().evaluate(current + ".textContent").get<std::string>();
    client.page().evaluate(rows + ".map((row) => { row.kept = true; }).length");
    client.click("document.querySelector('#chat-list > li:not(.current)')");
    ASSERT_EVENTUALLY(client.page().evaluate("(" + current + " ?? { kept: true }).kept !== true").get<bool>());
    const json switched = client.page().evaluate(rows + ".map((row) => [row.kept === true, row.textContent])");
    EXPECT_EQ(std::ranges::count_if(switched, [](const json& row) { return !row[0].get<bool>(); }), 2)
        << "rows made again: " << switched.dump();
    EXPECT_THAT(switched, Contains(json::array({false, left})));
}

TEST_F(MainRoad, TheSearchBoxShowsWhatItFindsAndThenTheChatListAsItWas) {
    // A message to find, which comes before the list settles.
    signInToTheShowcaseAndSettle([&] { receiveTexts(1); });
    const QString rows = "[...document.querySelectorAll('#chat-list > li')]";
    const int listed = client.page().evaluate(rows + ".map((row) => { row.kept = true; }).length").get<int>();
    ASSERT_GT(listed, 2);
    // The rows beside the conversation that are on the screen, whichever list holds them.
    const QString shown = "[...document.querySelectorAll('aside li')].filter((row) => row.getClientRects().length > 0)"
                          ".map((row) => row.textContent)";
    const auto finds = [&](const char* matches) {
        const json found = client.page().evaluate(shown);
        return found.size() == 1 && found[0].get<std::string>().find(matches) != std::string::npos;
    };

    client.click("document.getElementById('search')");
    client.xdotool({"type", "text"});
    ASSERT_EVENTUALLY(finds("1 条相关记录"));
    // A message that comes meanwhile is found too, and reaches the chat list while it is hidden.
    postFromColleague("text again");
    ASSERT_EVENTUALLY(finds("2 条相关记录"));

    // Once the box is cleared, the chat list is back with the rows that it had, bar the row of the chat that changed.
    client.xdotool({"key", "ctrl+a", "BackSpace"});
    ASSERT_EVENTUALLY(client.page().evaluate(shown).size() == static_cast<size_t>(listed));
    EXPECT_THAT(client.page().evaluate(shown).dump(), HasSubstr("text again"));
    EXPECT_EQ(client.page().evaluate(rows + ".filter((row) => row.kept === true).length").get<int>(), listed - 1);
}

TEST_F(MainRoad, RefusalsStayInTheLoginWindow) {
    client.start();
    ASSERT_EVENTUALLY(client.shows(Client::kLoginTitle));
    EXPECT_FALSE(showsErrorTip());
    client.typeLogin(sandbox::kEmployee, "Wrong#2026");
    ASSERT_EVENTUALLY(requests(kLogin).size() == 1);
    ASSERT_EVENTUALLY(showsErrorTip());
    client.saveScreen("wrong-password");
    EXPECT_THAT(requests(kUserInfo), IsEmpty());
    EXPECT_THAT(requests(kPictureCode), IsEmpty());

    platform.signInApi().requirePictureCode(platform.world()->accounts.at(sandbox::kEmployee).mobile);
    xdotool({"key", "Return"});
    ASSERT_EVENTUALLY(requests(kPictureCode).size() == 1);
    client.saveScreen("picture-code");

    // Giving up ends the program.
    endWithKeys({"alt+F4"});
}

TEST_F(MainRoad, ARestartSignsInByItselfUntilTheCookiesAreRefused) {
    startAndSignIn();
    quitFromTray();

    platform.http().clearRequests();
    client.start();
    client.waitForPage();
    EXPECT_EQ(userOf(lastRequest(kHomePage)), sandbox::kEmployee);
    EXPECT_EVENTUALLY(isConnected(sandbox::kEmployee));
    quitFromTray();

    platform.world()->tokens.clear();
    client.start();
    ASSERT_EVENTUALLY(client.shows(Client::kLoginTitle) && !client.shows(Client::kMainTitle));
    EXPECT_THAT(requests(kLogin), IsEmpty());

    platform.http().clearRequests();
    client.start();
    ASSERT_EVENTUALLY(client.shows(Client::kLoginTitle));
    EXPECT_THAT(requests(kUserInfo), IsEmpty());
}

TEST_F(MainRoad, WithoutTheInstallationsKeyTheLoginIsNotRememberedAndTheLogSaysWhyOnce) {
    test::patchAppFile({{"local-aes-key", ""}}, client.home().path("bin"));
    startAndSignIn();
    quitFromTray();
    EXPECT_EQ(client.log().count("no credential, proxy password or agent secret is stored"), 1);

    platform.http().clearRequests();
    client.start();
    ASSERT_EVENTUALLY(client.shows(Client::kLoginTitle) && !client.shows(Client::kMainTitle));
    EXPECT_THAT(requests(kUserInfo), IsEmpty());
}

TEST_F(MainRoad, AnExpiredLoginSignsOutOnceAndLeavesNoCookies) {
    platform.http().route("/rivivi-cgw/expired", HttpResponse::failure(-702, "登录已失效"));
    platform.http().route(kHomePage, HttpResponse::html(R"(<script>
        document.cookie = 'keepsake=1; path=/; max-age=3600';
        for (let i = 0; i < 3; ++i) fetch('/rivivi-cgw/expired');
    </script>)"));
    client.start();
    client.typeLogin(sandbox::kEmployee);
    dismissExpiryNotice();
    EXPECT_EQ(lastRequest("/rivivi-cgw/expired").cookie("keepsake"), "1");
    EXPECT_EVENTUALLY(!client.shows(Client::kMainTitle));

    platform.http().route(kHomePage,
                          HttpResponse::fromFile(test::builtPath("sandbox/web/ai-agent-new/index.html").toStdString()));
    client.signIn(sandbox::kLoner);
    EXPECT_EQ(client.log().count("[Login] user logout....."), 1);
    EXPECT_EQ(userOf(lastRequest(kHomePage)), sandbox::kLoner);
    EXPECT_EQ(lastRequest(kHomePage).cookie("keepsake"), "");
    EXPECT_EQ(lastRequest(kHomePage).cookie("identify"), "0");
    EXPECT_EQ(lastRequest(sandbox::Desk::kSideBar).json().at("belongType"), "SITE");
}

TEST_F(MainRoad, AfterAKickTheNextAccountSeesNothingOfTheFirst) {
    platform.desk().post(sandbox::kEmployee, "工资单", "只给第一个账号");
    startAndSignIn();
    ASSERT_EVENTUALLY(client.shows(kNoticeTitle) && !requests(kAgentPage).empty());

    platform.kick(sandbox::kEmployee);
    dismissExpiryNotice();
    EXPECT_EVENTUALLY(client.windows() == client.windows(Client::kLoginTitle));

    platform.http().clearRequests();
    client.signIn(sandbox::kColleague);
    ASSERT_EVENTUALLY(!requests(sandbox::Desk::kPollHint).empty() && isConnected(sandbox::kColleague));
    EXPECT_EQ(requests(sandbox::Desk::kPollHint).front().parameter("lastVersion"), "0");
    EXPECT_FALSE(client.shows(kNoticeTitle));
    EXPECT_FALSE(isConnected(sandbox::kEmployee));
    EXPECT_EQ(client.log().count("[Login] user logout....."), 1);
    for (const HttpRequest& request : requests("*"))
        EXPECT_NE(userOf(request), sandbox::kEmployee) << request.target;
}

TEST_F(MainRoad, ClosingHidesAndASecondStartBringsTheWindowBack) {
    startAndSignIn();
    const QString window = client.windows(Client::kMainTitle).value(0);
    const auto closeWindow = [&] {
        xdotool({"mousemove", "--window", window, QString::number(kCloseButton.x()), QString::number(kCloseButton.y()),
                 "click", "1"});
        ASSERT_EVENTUALLY(!client.shows(Client::kMainTitle));
    };

    closeWindow();
    const auto second = client.launch();
    ASSERT_EVENTUALLY(second->state() == QProcess::NotRunning);
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    ASSERT_EVENTUALLY(client.shows(Client::kMainTitle) && xdotool({"getactivewindow"}) == window);

    closeWindow();
    clickTrayIcon("1");
    ASSERT_EVENTUALLY(client.shows(Client::kMainTitle));
}

TEST_F(MainRoad, TheSignedInClientsThreadsShareTwoArenas) {
    SKIP_WITHOUT_SYSTEM_ALLOCATOR();
    sandbox::addShowcase(*platform.world());
    startAndSignIn();
    const qint64 process = client.process().processId();
    // Else few arenas would prove nothing: with no limit, each of these threads takes one as it first allocates.
    ASSERT_GT(QDir(QString("/proc/%1/task").arg(process)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 30);
    // One arena besides the main one, which grows the program break instead; a second region only once it outgrows
    // its first.
    EXPECT_LE(arenaHeaps(process), 2);
}

TEST_F(MainRoad, TheSignalsThatEndASessionQuitAsTheTrayDoes) {
    const auto endWithSignal = [&](int number) {
        endBy([&] { ::kill(static_cast<pid_t>(client.process().processId()), number); }, kQuitWithin);
    };
    // Before the sign-in, when the browser has not yet started.
    client.start();
    ASSERT_EVENTUALLY(client.shows(Client::kLoginTitle));
    endWithSignal(SIGINT);

    test::installAgent(client.home().path("bin"));
    startAndSignIn({"--open-debug-log"});
    ASSERT_EVENTUALLY(runs("index.js"));
    receiveTexts(kTexts);
    ASSERT_THAT(filledWriteAheadLogs(client.home()), Not(IsEmpty()));
    endWithSignal(SIGTERM);
    EXPECT_THAT(client.log().toStdString(), HasSubstr("退出 runClient end"));
    EXPECT_THAT(filledWriteAheadLogs(client.home()), IsEmpty());
}

TEST_F(MainRoad, QuittingLeavesNoProcessAndNoSecretInTheLogs) {
    test::installAgent(client.home().path("bin"));
    startAndSignIn({"--open-debug-log"});
    const std::string token = lastRequest(kHomePage).cookie("token");
    ASSERT_THAT(token, Not(IsEmpty()));
    ASSERT_EVENTUALLY(runs("index.js") && runs("--kvn-tools"));
    quitFromTray();

    const std::string log = client.log().toStdString();
    // The shutdown ran to its end, and Qt's own messages were routed into the log as asked.
    EXPECT_THAT(log, HasSubstr("退出 runClient end"));
    EXPECT_THAT(log, HasSubstr("[QDebug]- "));
    EXPECT_THAT(filledWriteAheadLogs(client.home()), IsEmpty());
    EXPECT_EQ(log.find(sandbox::kPassword), std::string::npos);
    EXPECT_EQ(log.find(token), std::string::npos);
}

} // namespace
