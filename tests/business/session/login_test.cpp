#include "base/clock.h"
#include "base/singleton.h"
#include "business/session/login_biz.h"
#include "net/services/directory.h"
#include "net/services/login.h"
#include "store/settings/config_biz.h"
#include "tests/support/app_file.h"
#include "tests/support/platform/platform.h"
#include "tests/support/test.h"

#include <fmt/format.h>

#include <future>

using namespace testing;
using sandbox::kEmployee;

namespace {

constexpr char kTokenLogin[] = "uidTokenLoginAi";

/// Notes what the session tells its observers, and its signal. The session may still tell it from a pool thread after a
/// test has ended, so, like the observers of the program, it is never destroyed.
class Recorder : public KVNS::Singleton<Recorder>, private LoginObserver {
public:
    Recorder() {
        CLoginBiz::instance()->AddObserver(this);
        QObject::connect(CLoginBiz::instance(), &CLoginBiz::sigBeKicked, [this] { note("signal"); });
    }

    std::vector<std::string> events() const {
        const std::lock_guard lock(mutex_);
        return events_;
    }

    void clear() {
        const std::lock_guard lock(mutex_);
        events_.clear();
    }

private:
    void note(const std::string& event) {
        const std::lock_guard lock(mutex_);
        events_.push_back(event);
    }

    void OnLogin(const std::string& userId) override { note("login " + userId); }
    void OnLogout(const std::string& userId) override { note("logout " + userId + CLoginBiz::instance()->GetUserId()); }
    void OnTokenLoginRejected(const std::string& userId, int code) override {
        note(fmt::format("rejected {} {}", userId, code));
    }
    void OnKickedType1(const std::string& inputId) override { note("displaced " + inputId); }
    void OnKicked(const std::string& inputId, int type) override { note(fmt::format("kicked {} {}", inputId, type)); }

    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

class Session : public Test {
protected:
    // Listening before anything signs in.
    Session() { Recorder::instance(); }

    static std::vector<std::string> events() { return Recorder::instance()->events(); }

    void signIn() {
        const size_t before = events().size();
        platform.beginSignIn();
        ASSERT_EVENTUALLY(events().size() > before);
        Recorder::instance()->clear();
    }

    size_t tokenLogins() { return platform.rpc().calls(kTokenLogin).size(); }

    static int callThatNeedsALogin() {
        KVNS::OrgInfo organisation;
        return ContactsClient::get()->getOrgInfo(sandbox::kOrganisation, organisation);
    }

    void answerLoginWith(const LoginStruct& result) {
        platform.rpc().failNext(kTokenLogin, {.answer = sandbox::packAnswer(0, result, std::string())});
    }

    static std::string stored(const char* key) { return CGlobalConfigBiz::instance()->getString(key, "absent"); }

    test::Platform platform;
    CLoginBiz& session = *CLoginBiz::instance();
};

TEST_F(Session, LogsInOnceForManyCallsAndOnceMoreOnANewConnection) {
    const auto callConcurrently = [] {
        std::vector<std::future<int>> calls;
        for (int count = 0; count < 20; ++count)
            calls.push_back(std::async(std::launch::async, callThatNeedsALogin));
        for (auto& call : calls)
            EXPECT_EQ(call.get(), 0);
    };
    platform.beginSignIn();
    callConcurrently();
    EXPECT_EQ(tokenLogins(), 1);

    platform.rpc().failNext("getOrgInfo", {.kind = sandbox::RpcFault::DropBefore});
    ASSERT_NE(callThatNeedsALogin(), 0);
    callConcurrently();
    EXPECT_EQ(tokenLogins(), 2);
    EXPECT_EVENTUALLY(events() == std::vector<std::string>{"login 10002", "login 10002"});
}

TEST_F(Session, ComesBackByItselfAfterAShutdownThatAsksForIt) {
    signIn();
    session.ShutdownConnection(true);
    ASSERT_EVENTUALLY(!events().empty());
    EXPECT_THAT(events(), ElementsAre("login 10002"));
}

TEST_F(Session, FollowsTheServersClock) {
    constexpr int64_t kHour = 3'600'000;
    constexpr int64_t kTolerance = 5000;
    EXPECT_NEAR(session.GetServerTimeMs(), nowMillis(), kTolerance);
    platform.world()->clockSkewMs = kHour;
    signIn();
    EXPECT_NEAR(session.GetServerTimeMs(), nowMillis() + kHour, kTolerance);

    answerLoginWith({.uid = kEmployee, .serverTime = 0});
    signIn();
    EXPECT_NEAR(session.GetServerTimeMs(), nowMillis() + kHour, kTolerance);
}

TEST_F(Session, StoresItsIdentityAndALogoutRemovesOnlyTheSecrets) {
    answerLoginWith({.uid = kEmployee, .userName = "李雷", .loginToken = "renewed", .csrfToken = "csrf"});
    signIn();
    platform.rpc().push(sandbox::RpcServer::kEveryPeer, "IMLogin", "notifyHwToken", std::string("push"),
                        std::vector<std::string>());
    ASSERT_EVENTUALLY(Identity::load().huaweiToken == "push");
    EXPECT_EQ(session.GetCsrfToken(), "csrf");
    EXPECT_EQ(Identity::load().token, "renewed");

    platform.rpc().failNext("logout", sandbox::RpcFault::refusal(500));
    platform.signOut();
    EXPECT_THAT(events(), ElementsAre("logout 10002"));
    EXPECT_FALSE(session.IsLoggedIn());
    EXPECT_THAT(session.cookies(), Contains(Key("token")));
    const Identity next = Identity::load();
    EXPECT_EQ(next.userId + next.userName + next.inputId, "10002李雷13800010002");
    EXPECT_EQ(next.token + next.csrfToken + next.huaweiToken + next.mainAccount, "");
    EXPECT_FALSE(session.onCheck(false, true));
}

TEST_F(Session, ChoosesTheCurrentOrganisation) {
    const struct {
        int64_t stored;
        const char* branch;
        int64_t current;
    } cases[] = {{30, "", 30}, {99, "", 0}, {99, "EDU", 10}};
    signIn();
    for (const auto& [storedId, branch, current] : cases) {
        CUserConfigBiz::instance()->setInt64(TQ_USER_KEY_LAST_LOGIN_ORG_ID, storedId);
        CGlobalConfigBiz::instance()->setString("appbranch", branch);
        answerLoginWith({.uid = kEmployee, .orgIds = {10, 20, 10}, .furtherOrgIds = {20, 30}});
        signIn();
        EXPECT_THAT(session.GetOrgIds(), ElementsAre(10, 20, 30));
        EXPECT_EQ(session.GetCurrentOrgId(), current);
        EXPECT_EQ(CUserConfigBiz::instance()->getInt64(TQ_USER_KEY_LAST_LOGIN_ORG_ID, -1), current);
    }
    session.SetOrgIds({5, 7, 5});
    EXPECT_THAT(session.GetOrgIds(), ElementsAre(5, 7));
    EXPECT_EQ(stored(TQ_GLOBAL_KEY_LAST_LOGIN_ORG_IDS), "[5,7,5]");
}

TEST_F(Session, ALoginOfTheUserWhoLeavesKeepsOutOfTheNextUsersSettings) {
    CUserConfigBiz& settings = *CUserConfigBiz::instance();
    const auto logInAgain = [&] {
        Recorder::instance()->clear();
        answerLoginWith({.uid = kEmployee, .orgIds = {10, 20, 30}});
        session.ShutdownConnection(true);
        ASSERT_EVENTUALLY(!events().empty());
        EXPECT_THAT(events(), ElementsAre("login 10002"));
    };
    signIn();
    settings.setInt64(TQ_USER_KEY_LAST_LOGIN_ORG_ID, 30);
    // The first user's sign-out is under way, and the next user signs in.
    {
        const CUserConfigBiz::Opening nextUsersOpen(settings, sandbox::kColleague);
        logInAgain();
        EXPECT_EQ(session.GetCurrentOrgId(), 30);
    }
    settings.openForUser(sandbox::kColleague);
    settings.setInt64(TQ_USER_KEY_LAST_LOGIN_ORG_ID, 99);
    logInAgain();
    EXPECT_EQ(session.GetCurrentOrgId(), 30);
    EXPECT_EQ(settings.getInt64(TQ_USER_KEY_LAST_LOGIN_ORG_ID), 99);
}

TEST_F(Session, AKickTellsTheObserversInOrder) {
    for (const auto& [type, event] : {std::pair(1, "displaced 13800010002"), std::pair(2, "kicked 13800010002 2")}) {
        signIn();
        platform.kick(kEmployee, type);
        ASSERT_EVENTUALLY(events().size() == 3);
        EXPECT_THAT(events(), ElementsAre("logout 10002", event, "signal"));
        EXPECT_EVENTUALLY(platform.switchboard()->peersOf(kEmployee).empty());
    }
}

TEST_F(Session, LogsItsConnectionEventsEachAtItsOwnLevel) {
    // The level of each line: operators search the log for errors when a connection goes.
    const auto levelOf = [](const std::string& text) {
        const std::string log = test::logText().toStdString();
        const size_t at = log.find(text);
        if (at == std::string::npos)
            return std::string("absent");
        // A record may span lines; its own starts with the bracketed time.
        const size_t recordStart = log.rfind("\n[", at);
        const size_t levelStart = log.find("][", recordStart == std::string::npos ? 0 : recordStart) + 2;
        return log.substr(levelStart, log.find(']', levelStart) - levelStart);
    };
    signIn();
    session.ShutdownConnection(true);
    ASSERT_EVENTUALLY(!events().empty());
    platform.kick(kEmployee, 2);
    ASSERT_EVENTUALLY(levelOf("Login onKicked fired") != "absent");

    const std::pair<const char*, const char*> lines[] = {
        {"allot ip addr is [", "debug"},
        {"ShutdownConnection - needAutoQuickLogin = 1", "error"},
        {"Login onShutdown fired\n", "debug"},
        {"Login onShutdown fired- lastloginstatus:1, needquick:1", "error"},
        {"Login onKicked fired, type=2", "error"},
        {"tokenLogin succeed, uid = 10002", "warning"},
        {"CLoginBiz::OnLogout -uid = 10002", "debug"},
        {"OnLogout, uid = 10002", "warning"},
        {"CLoginBiz::OnLogout login token remove", "debug"},
    };
    for (const auto& [text, level] : lines)
        EXPECT_EQ(levelOf(text), level) << text;
}

TEST_F(Session, ARefusedTokenSignsOutAndStaysOutOfTheLog) {
    session.SetLoginInfo("input", kEmployee, "wrong-token", {}, {}, {}, 0);
    ASSERT_EVENTUALLY(events().size() == 3);
    EXPECT_THAT(events(), ElementsAre("logout 10002", "rejected 10002 401", "signal"));
    EXPECT_THAT(test::logText().toStdString(), AllOf(HasSubstr("t:wron"), Not(HasSubstr("wrong"))));
}

TEST_F(Session, ALoginThatFailsWithoutARefusalIsTriedAgain) {
    platform.rpc().failNext(kTokenLogin, sandbox::RpcFault::refusal(Lorq::kBadAnswer));
    platform.beginSignIn();
    ASSERT_EVENTUALLY(test::logText().contains("Loginbiz OnCheck ret: -"));
    EXPECT_EQ(callThatNeedsALogin(), 0);
}

TEST_F(Session, ALogoutDuringALoginStaysSignedOut) {
    // Shared with the server's thread, which may still ask the interceptor after the test has returned.
    struct Steps {
        std::promise<void> arrived;
        std::promise<void> signedOut;
        std::shared_future<void> signedOutSeen = signedOut.get_future().share();
        std::atomic<bool> held = false;
    };
    const auto steps = std::make_shared<Steps>();
    platform.rpc().intercept([steps](const sandbox::RpcCall& call) {
        if (call.method == kTokenLogin && !steps->held.exchange(true)) {
            steps->arrived.set_value();
            steps->signedOutSeen.wait();
        }
        return sandbox::RpcFault();
    });
    platform.beginSignIn();
    steps->arrived.get_future().wait();
    session.OnLogout();
    steps->signedOut.set_value();

    // The close waits behind the login, so its answer has been dealt with by then.
    ASSERT_EVENTUALLY(test::logText().contains("Login onShutdown fired"));
    EXPECT_TRUE(test::logText().contains("tokenLogin succeed"));
    EXPECT_FALSE(session.IsLoggedIn());
    EXPECT_EQ(stored(TQ_GLOBAL_KEY_LAST_LOGIN_TOKEN), "absent");
    EXPECT_THAT(events(), ElementsAre("logout 10002"));
}

} // namespace
