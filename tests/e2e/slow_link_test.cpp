// The real executable over a link that is slow but alive.

#include "tests/support/client/client.h"
#include "tests/support/test.h"

using namespace std::chrono_literals;
using sandbox::kAdministrator;
using sandbox::kColleague;
using sandbox::kEmployee;

namespace {

// After a long absence the unread messages come as one large answer, which a slow link brings in over longer than a
// request's time-out. Every byte of it shows the link alive and holds the time-out back: the answer is read on the
// connection that asked for it, with no new connection, no second login and no second request.
TEST(SlowLink, AnAnswerThatTricklesInForLongerThanItsTimeOutArrivesOnItsOwnConnection) {
    // About a megabyte on the wire, compressed: over these 40 s, a link of a fifth of a megabit a second.
    constexpr int kUnread = 3000;
    // Well past the quarter of a minute in which a link that shows no sign of life while a request waits is
    // replaced, and past the request's own time-out of 30 s.
    constexpr auto kTrickle = 40s;
    sandbox::Sandbox platform;
    {
        const auto world = platform.world();
        sandbox::Chat& chat = world->singleChat(kEmployee, kColleague);
        for (int i = 0; i < kUnread; ++i)
            world->store(chat,
                         sandbox::textMessage(*world, kColleague, test::randomBytes(300, i).toHex().toStdString()));
        // The newest chat, which the page opens and so marks as read, is another one.
        world->store(world->singleChat(kEmployee, kAdministrator),
                     sandbox::textMessage(*world, kAdministrator, "welcome back"));
    }
    sandbox::RpcServer& rpc = platform.rpc();
    rpc.failNext("getSingleUnreadMsg", {.trickle = kTrickle});
    const auto calls = [&](const char* method) { return rpc.calls(method).size(); };

    test::Client client(platform);
    client.start();
    client.signIn();
    ASSERT_EVENTUALLY(calls("getSingleUnreadMsg") == 1);
    const auto asked = std::chrono::steady_clock::now();
    const int connections = rpc.connectionCount();
    const size_t logins = calls("uidTokenLoginAi");

    // The synchronisation's next step comes once the answer has been read.
    ASSERT_TRUE(test::waitFor([&] { return calls("getMuteUsersByMe") > 0; }, kTrickle + 20s));
    EXPECT_GT(std::chrono::steady_clock::now() - asked, kTrickle - 2s);
    EXPECT_EQ(rpc.connectionCount(), connections);
    EXPECT_EQ(calls("uidTokenLoginAi"), logins);
    EXPECT_EQ(calls("getSingleUnreadMsg"), 1u);
    EXPECT_FALSE(client.log().contains("getSingleUnreadMsg error"));
}

} // namespace
