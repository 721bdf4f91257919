#include "app/login/logout_form.h"
#include "app/login/sealed_setting.h"
#include "base/network_manager.h"
#include "base/qt_json.h"
#include "base/shell_actions.h"
#include "base/user_paths.h"
#include "business/message/message_biz.h"
#include "business/records/message.h"
#include "business/session/login_biz.h"
#include "os/connectivity.h"
#include "store/database/database_manager.h"
#include "store/database/transaction.h"
#include "store/tables/database_files.h"
#include "tests/app/login/login_fixture.h"
#include "tests/support/app_file.h"
#include "tests/support/bridge/test_page.h"
#include "web/view/cef_view.h"
#include "widgets/common_msgbox.h"

#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QThreadPool>

#include <future>
#include <thread>

using namespace sandbox;
using namespace std::chrono_literals;
using namespace testing;
using nlohmann::json;

namespace {

/// Keeps a transaction open on a database file, from a thread of its own, until released: whoever writes to the file
/// meanwhile waits.
class FileHold {
public:
    explicit FileHold(std::shared_ptr<KVNPlatform::KVNDatabase> file) {
        std::promise<void> held;
        holder_ = std::thread([&held, file, released = release_.get_future()] {
            const KVNPlatform::Transaction writing(file);
            held.set_value();
            released.wait();
        });
        held.get_future().wait();
    }
    ~FileHold() {
        release();
        holder_.join();
    }
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;

    void release() {
        if (!std::exchange(released_, true))
            release_.set_value();
    }

private:
    std::promise<void> release_;
    bool released_ = false;
    std::thread holder_;
};

class Manager : public LoginTest {
protected:
    // Lets a held request go when the test stopped before it did, so that the server's thread can end.
    ~Manager() override {
        if (hold && hold->released.wait_for(0s) != std::future_status::ready)
            hold->release.set_value();
    }

    bool hasSession(const std::string& uid) { return !platform.switchboard()->peersOf(uid).empty(); }

    /// Gives "ok" or the reason.
    static QString switchOrg(int type) {
        QSignalSpy changes(&manager(), &LoginManager::sigUserTypeChanged);
        manager().switchOrg("switch", type);
        EXPECT_TRUE(test::waitFor([&] { return !changes.isEmpty(); }));
        return changes.at(0).at(0).toBool() ? "ok" : changes.at(0).at(3).toString();
    }

    /// Holds back the first request to the path until `hold->release` is set.
    void holdFirst(const char* path) {
        hold = std::make_shared<Hold>();
        platform.http().intercept(path, [hold = hold](const HttpRequest&, const auto& proceed) {
            if (!hold->held.exchange(true))
                hold->released.wait();
            return proceed();
        });
    }

    void remember(const std::string& uid) {
        writeSealedSetting("applogs", compactJson({{"token", platform.world()->issueToken(uid).c_str()}}));
    }

    /// Lets the held request go, and signs out as soon as its worker has handed the cookies on to the GUI thread,
    /// before that thread has stored them.
    void signOutBeforeTheBrowserHasTheCookies() {
        const auto handedOn = [] { return test::logText().count("start set global cookies"); };
        ASSERT_EVENTUALLY(hold->held.load());
        const qsizetype before = handedOn();
        hold->release.set_value();
        // Without running the event loop, which would store them.
        for (const auto end = std::chrono::steady_clock::now() + test::kPatience;
             handedOn() == before && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(10ms);
        ASSERT_GT(handedOn(), before);
        manager().logout(false);
        waitForWorkers();
    }

    /// The cookies that the browser sends to the platform.
    std::string browserCookies() {
        platform.http().route("/blank", HttpResponse::html("<title>blank</title>"));
        const std::unique_ptr<KVNCefView> view(KVNCefView::create());
        view->init();
        const QSignalSpy loaded(view.get(), &KVNCefView::sigLoadEnd);
        view->load(QString::fromStdString(platform.http().url("blank")));
        test::require([&] { return !loaded.isEmpty(); }, "the page");
        return platform.http().requests("/blank").back().header("cookie");
    }

    /// Shared with the server's threads, which may still ask the interceptor once the test has gone.
    struct Hold {
        std::atomic<bool> held = false;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
    };
    std::shared_ptr<Hold> hold;
};

TEST_F(Manager, SignsInAndHandsTheLoginOver) {
    ASSERT_TRUE(signIn(kAdministrator).succeed);

    EXPECT_EQ(lastBody(SignIn::kLogin), (json{{"loginType", "ACCOUNT_PASSWORD"},
                                              {"loginSrc", "pc"},
                                              {"username", mobileOf(kAdministrator).toStdString()},
                                              {"password", kPassword},
                                              {"remember", true},
                                              {"client_type", "1"}}));
    EXPECT_EQ(lastBody(SignIn::kSelectOrg), (json{{"orgCode", "7001"}}));
    EXPECT_EQ(LoginContext::current().userNickname(), "张伟");
    EXPECT_TRUE(manager().isAdmin());
    EXPECT_EQ(manager().currentOrgId(), kOrganisation);
    const auto cookies = manager().getCookies();
    EXPECT_THAT(cookies,
                IsSupersetOf({Pair("userId", kAdministrator), Pair("identify", "1"), Pair("client_type", "1")}));
    ASSERT_EVENTUALLY(hasSession(kAdministrator));

    const QString token = QString::fromStdString(cookies.at("token"));
    EXPECT_EQ(parseObject(readSealedSetting("applogs"))["token"].toString(), token);
    EXPECT_FALSE(test::logText().contains(token.toUtf8()));
    EXPECT_FALSE(test::logText().contains(kPassword));
}

TEST_F(Manager, EveryFailureIsReportedAndForgetsTheLogin) {
    HttpResponse cutOff = HttpResponse::success();
    cutOff.cutAfter = 1;
    const struct {
        const char* path;
        HttpResponse answer;
        int code;
        QString message;
    } cases[] = {
        {SignIn::kLogin, cutOff, 0, "请求失败, 请稍后再试"},
        {SignIn::kLogin, HttpResponse::failure(401, ""), 401, "登录失败: 请输入正确的用户名和密码"},
        {SignIn::kLogin, HttpResponse::json({{"success", true}, {"code", 200}, {"msg", "bare"}}), 200, "bare"},
        {SignIn::kUserInfo, HttpResponse::failure(500, "down"), 500, "down"},
        {SignIn::kUserInfo, HttpResponse::success({{"uid", "../other"}}), 0, "请求失败, 请稍后再试"},
        {SignIn::kUserInfo, HttpResponse::success({{"uid", "."}}), 0, "请求失败, 请稍后再试"},
        {SignIn::kUserInfo, HttpResponse::success({{"uid", "a\\b"}}), 0, "请求失败, 请稍后再试"},
        {SignIn::kUserInfo, HttpResponse::success({{"uid", std::string("1\0", 2)}}), 0, "请求失败, 请稍后再试"},
        {SignIn::kUserInfo, HttpResponse::success({{"nickname", "no uid"}}), 0, "请求失败, 请稍后再试"},
        {SignIn::kSelectOrg, HttpResponse::failure(403, "closed"), 403, "closed"}};
    for (const auto& [path, answer, code, message] : cases) {
        SCOPED_TRACE(answer.body);
        remember(kEmployee);
        platform.http().intercept(path, [answer = answer](auto&, auto&) { return answer; });
        EXPECT_THAT(signIn(kEmployee), FieldsAre(false, code, message));
        EXPECT_THAT(manager().getCookies(), IsEmpty());
        EXPECT_EQ(manager().getUid() + setting("applogs"), "");
        platform.http().intercept(path, nullptr);
    }
}

TEST_F(Manager, AnOvertakenAttemptNeitherWritesNorClears) {
    for (const char* password : {"wrong", kPassword}) {
        holdFirst(SignIn::kLogin);
        const QString first = beginSignIn(kAdministrator, password);
        ASSERT_EVENTUALLY(hold->held.load());
        ASSERT_TRUE(resultOf(beginSignIn(kEmployee)).succeed);

        hold->release.set_value();
        EXPECT_FALSE(resultOf(first).succeed);
        waitForWorkers();
        EXPECT_EQ(manager().getUid(), kEmployee);
        EXPECT_EQ(parseObject(readSealedSetting("applogs"))["uid"].toString(), kEmployee);
    }
}

TEST_F(Manager, ThePreparationRunsOnceAfterTheLoginWindowIsPaintedOrBeforeASignIn) {
    // Shown is not enough: the window must not wait for the preparation before its first frame.
    struct PaintWatch : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override {
            painted |= event->type() == QEvent::Paint && watched == manager().currentWindow();
            return false;
        }
        bool painted = false;
    } paints;
    qApp->installEventFilter(&paints);
    int windowFirst = 0;
    manager().setPreparation([&] {
        EXPECT_TRUE(paints.painted);
        ++windowFirst;
    });
    openLoginWindow();
    ASSERT_EVENTUALLY(windowFirst == 1);
    EXPECT_TRUE(signIn(kEmployee).succeed);
    EXPECT_EQ(windowFirst, 1);
}

TEST_F(Manager, ASignInWithoutTheWindowIsPreparedFirst) {
    int prepared = 0;
    manager().setPreparation([&] { ++prepared; });
    beginSignIn(kEmployee);
    EXPECT_EQ(prepared, 1);
    EXPECT_TRUE(resultOf(beginSignIn(kEmployee)).succeed);
    EXPECT_EQ(prepared, 1);
}

// The main window's pages need the browser at once.
TEST_F(Manager, TheAutomaticSignInIsPreparedBeforeItsMainWindowIsMade) {
    remember(kEmployee);
    int preparedFirst = 0;
    manager().setPreparation([&] { preparedFirst += !manager().mainWindow(); });
    manager().start();
    EXPECT_EQ(preparedFirst, 1);
    EXPECT_TRUE(resultOf("auto_login").succeed);
}

TEST(LoginDataTest, ChoosesTheLastEnterpriseUnlessThePersonalOneIsRemembered) {
    const QString personal = QString(SignIn::kPersonalOrg).toLower();
    const QJsonObject user{{"orgRsps", QJsonArray{QJsonObject{{"code", personal}}, QJsonObject{{"code", "A"}},
                                                  QJsonObject{{"code", "B"}}}}};
    for (const auto& [remembered, chosen] :
         {std::pair<QString, QString>{"", "B"}, {"A", "B"}, {SignIn::kPersonalOrg, personal}}) {
        LoginData login;
        login.chooseOrg(user, remembered);
        EXPECT_EQ(login.orgCode, chosen);
        EXPECT_FALSE(login.noEnterprise);
    }
}

TEST_F(Manager, AnOrganisationSwitchIsRememberedAndARefusedOneChangesNothing) {
    EXPECT_EQ(switchOrg(0), "对应的企业不存在");
    ASSERT_TRUE(signIn(kEmployee).succeed);
    EXPECT_EQ(switchOrg(0), "ok");
    EXPECT_EQ(parseObject(readSealedSetting("applogs"))["identify"].toString(), "0");

    ASSERT_TRUE(signIn(kEmployee).succeed);
    platform.http().route(SignIn::kSelectOrg, HttpResponse::failure(403, "closed"));
    EXPECT_EQ(switchOrg(1), "closed");
    EXPECT_EQ(manager().getOrgCode(), SignIn::kPersonalOrg);
}

TEST_F(Manager, AUserWithoutEnterpriseGetsNoSession) {
    ASSERT_TRUE(signIn(kLoner).succeed);
    EXPECT_EQ(manager().getCookies()["identify"], "0");
    EXPECT_THAT(CLoginBiz::instance()->cookies(), IsEmpty());
    // Nor a message file, which only an enterprise's session has.
    QThreadPool::globalInstance()->waitForDone();
    const std::string key = UserPathHelper::instance()->userKey(kLoner);
    EXPECT_FALSE(QFile::exists(
        QString::fromStdString(KVNPlatform::KVNDatabaseManager::DatabasePath(key, KVNDB::kMessagesFile))));
    EXPECT_EQ(switchOrg(1), "当前账号无企业版");
}

TEST_F(Manager, RememberedCookiesSignInBehindTheSplashScreen) {
    remember(kEmployee);
    manager().start();
    EXPECT_TRUE(manager().isLoggedIn() && manager().isAutoLoginPending());
    ASSERT_TRUE(resultOf("auto_login").succeed);
    EXPECT_THAT(windowCalls, ElementsAre("loading", "您的数据正在生成中", "init"));
    EXPECT_THAT(platform.http().requests(SignIn::kLogin), IsEmpty());
    ASSERT_EVENTUALLY(hasSession(kEmployee));
}

TEST_F(Manager, ThePageCanSendAsSoonAsTheAutomaticSignInAnswers) {
    const std::string chatId = std::string("u") + kColleague;
    test::TestPage page;
    const auto send = [&](const char* text) {
        return page.send("chat", "sendMessage", {{"chatId", chatId}, {"message", {{"type", 1}, {"message", text}}}});
    };
    EXPECT_EQ(page.await(send("nobody is signed in")).json()["retcode"], -1);

    // The answer comes before the session has taken the login over, and a slow connection login holds the send
    // inside the window before it.
    remember(kEmployee);
    platform.rpc().failNext("uidTokenLoginAi", RpcFault{.delay = 3s});
    std::string sent;
    const QObject onGuiThread;
    QObject::connect(&manager(), &LoginManager::sigLoginResult, &onGuiThread,
                     [&] { sent = send("right after the restart"); });
    manager().start();
    ASSERT_TRUE(resultOf("auto_login").succeed);
    ASSERT_EVENTUALLY(!sent.empty());
    EXPECT_EQ(page.await(sent).json()["retcode"], 0);

    const auto shown =
        CIMMessageBiz::instance()->SearchMessagesByCondition({.chatId = chatId, .count = 10, .onlyLocalMsg = true});
    ASSERT_EQ(shown.items.size(), 1U);
    EXPECT_EQ(shown.items[0].content, "right after the restart");
}

TEST_F(Manager, TheConnectionIsMadeWhileTheUserSettingsOpenAndLogsInAfter) {
    // They are in the contacts file, where their open writes first.
    const auto contacts = KVNPlatform::KVNDatabaseManager::GetInstance().GetDatabase(
        UserPathHelper::instance()->userKey(kEmployee), KVNDB::kContactsFile);
    ASSERT_TRUE(contacts);
    FileHold hold(contacts);
    const QString request = beginSignIn(kEmployee);
    EXPECT_TRUE(resultOf(request).succeed);
    ASSERT_EVENTUALLY(!platform.rpc().calls("xkey").empty());
    // The login's result names the organisation to work in by what the settings remember.
    EXPECT_THAT(platform.rpc().calls("uidTokenLoginAi"), IsEmpty());
    EXPECT_FALSE(hasSession(kEmployee));

    hold.release();
    ASSERT_EVENTUALLY(hasSession(kEmployee));
    EXPECT_EQ(CLoginBiz::instance()->GetUserId(), kEmployee);
}

class UnusableCookies : public Manager, public WithParamInterface<std::pair<const char*, int>> {};

TEST_P(UnusableCookies, LeadToTheLoginWindowAndAreForgotten) {
    writeSealedSetting("applogs", GetParam().first);
    manager().start();
    EXPECT_EQ(resultOf("auto_login").code, GetParam().second);
    EXPECT_THAT(windowCalls, ElementsAre("loading", "close"));
    EXPECT_TRUE(shown("KVNUniversalLoginForm"));
    EXPECT_FALSE(manager().isLoggedIn());
    EXPECT_EQ(setting("applogs"), "");
}

INSTANTIATE_TEST_SUITE_P(All, UnusableCookies,
                         Values(std::pair{"no JSON", -1}, std::pair{R"({"client_type":"0"})", -1},
                                std::pair{R"({"token":"stale"})", -702}));

TEST_F(Manager, ASignOutDuringTheAutomaticSignInHolds) {
    remember(kEmployee);
    holdFirst(SignIn::kSelectOrg);
    manager().start();
    ASSERT_EVENTUALLY(hold->held.load());
    manager().logout(false);
    hold->release.set_value();

    EXPECT_FALSE(resultOf("auto_login").succeed);
    waitForWorkers();
    EXPECT_EQ(manager().getUid() + setting("applogs"), "");
    EXPECT_THAT(CLoginBiz::instance()->cookies(), IsEmpty());
}

TEST_F(Manager, ASignOutJustBeforeTheBrowserGetsTheCookiesKeepsThemOut) {
    remember(kEmployee);
    holdFirst(SignIn::kSelectOrg);
    manager().start();
    signOutBeforeTheBrowserHasTheCookies();
    EXPECT_FALSE(resultOf("auto_login").succeed);
    EXPECT_EQ(browserCookies(), "");
}

TEST_F(Manager, ASignOutJustBeforeTheBrowserGetsTheCookiesOfAnotherOrganisationKeepsThemOut) {
    remember(kEmployee);
    manager().start();
    ASSERT_TRUE(resultOf("auto_login").succeed);
    waitForWorkers();
    holdFirst(SignIn::kSelectOrg);
    manager().switchOrg("switch", 0);
    signOutBeforeTheBrowserHasTheCookies();
    EXPECT_EQ(browserCookies(), "");
}

TEST_F(Manager, OnlyTheNumberForAnExpiredLoginSignsOutAndOnlyOnce) {
    remember(kEmployee);
    manager().start();
    ASSERT_EVENTUALLY(hasSession(kEmployee));
    QSignalSpy kicks(&manager(), &LoginManager::sigBeKicked);
    for (const char* body :
         {R"({"code":"-702"})", R"({"code":-701})", "<html>", R"({"code":-702})", R"({"code":-702})"})
        manager().onRequestFailed(body, "url");
    EXPECT_EQ(kicks.size(), 2);

    // The box runs an event loop of its own.
    bool told = false;
    QTimer user;
    user.callOnTimeout([&] {
        if (auto* box = shown<KVNCommonMsgboxWidget>()) {
            told = showsText("登录信息已失效, 请重新登录");
            box->close();
        }
    });
    user.start(20);
    ASSERT_EVENTUALLY(told && !hasSession(kEmployee));
    EXPECT_EQ(windowCalls.count("close"), 1);
    EXPECT_EQ(setting("applogs"), "");
}

TEST_F(Manager, TheLogoutDialogSignsOutOnlyWhenConfirmed) {
    manager().slotUILoginResult(true);
    (new LogOutForm(manager().mainWindow()))->show();
    test::saveSnapshot(*find<LogOutForm>(), "login-logout");
    click("cancel_btn");
    (new LogOutForm(manager().mainWindow()))->show();
    QCoreApplication::processEvents();
    click("ok_btn");
    EXPECT_TRUE(manager().isLoggedIn());
    ASSERT_EVENTUALLY(shown("KVNUniversalLoginForm"));
    EXPECT_FALSE(manager().mainWindow());
}

// The everyday start, by remembered cookies, watches the network as a typed sign-in does.
TEST_F(Manager, TheConnectionFollowsTheNetwork) {
    static std::atomic<bool> online = true;
    os::isOnline.replace([](const QString&) { return online.load(); });
    // The results come from pool threads, so they are counted on this thread. A QSignalSpy takes them on the pool
    // thread: unguarded, from two at once when the pool has been busy, and, from a check still under way as the test
    // ends, into the spy after it has gone, which corrupts the heap. The manager's own receiver was connected first,
    // so it has taken a result before the count shows it.
    int checks = 0;
    const QObject counter;
    QObject::connect(NetworkManager::instance(), &NetworkManager::netWorkState, &counter, [&] { ++checks; });
    remember(kEmployee);
    manager().start();
    // The first result is what later ones are compared with.
    ASSERT_EVENTUALLY(hasSession(kEmployee) && checks > 0);
    online = false;
    ASSERT_EVENTUALLY(!hasSession(kEmployee));
    online = true;
    ASSERT_EVENTUALLY(hasSession(kEmployee));
}

} // namespace

TEST_F(Manager, PutsAPictureOnTheClipboardForTheLevelsBelow) {
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // Cached pictures have no suffix.
    const QString path = test::scratchPath("cached");
    ASSERT_TRUE(picture.save(path, "png"));
    manager();
    ShellActions::current().copyPictureToClipboard(path);
    EXPECT_EQ(QApplication::clipboard()->image().pixel(2, 1), QColor(Qt::blue).rgb());
}
