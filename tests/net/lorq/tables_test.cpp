#include "net/lorq/handler_table.h"
#include "net/lorq/request_mgr.h"
#include "net/lorq/runtime.h"
#include "tests/support/test.h"

using namespace Lorq;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::Pair;

namespace {

class PendingRequests : public testing::Test {
protected:
    int64_t add(int number, std::chrono::milliseconds timeout = 1h) {
        return requests.add("S", "m", timeout, [this, number](const ResponseInfo& info) { codes[number] = info.code; });
    }

    RequestMgr requests;
    /// How each request ended, by the test's own number.
    std::map<int, int> codes;
};

} // namespace

TEST_F(PendingRequests, AnAnswerMustMatchServiceAndMethodAndCountsOnce) {
    const int64_t seqId = add(1);
    EXPECT_FALSE(requests.take({.service = "S", .method = "other", .seqId = seqId}));
    EXPECT_FALSE(requests.take({.service = "Other", .method = "m", .seqId = seqId}));
    EXPECT_TRUE(requests.take({.service = "S", .method = "m", .seqId = seqId}));
    EXPECT_FALSE(requests.take({.service = "S", .method = "m", .seqId = seqId}));
    requests.expire(RequestMgr::Clock::now() + 2h);
    EXPECT_TRUE(codes.empty());
}

TEST_F(PendingRequests, AScanFailsTheHundredEarliest) {
    for (int number = 150; number > 0; --number)
        add(number, number * 1min);
    add(999, 24h);
    const auto later = RequestMgr::Clock::now() + 3h;
    requests.expire(later);
    ASSERT_EQ(codes.size(), 100u);
    EXPECT_THAT(*codes.rbegin(), Pair(100, kTimedOut));
    requests.expire(later);
    EXPECT_EQ(codes.size(), 150u);
}

TEST_F(PendingRequests, AnExtensionMovesTheDeadlinesOfThoseWaitingAndNotOfLaterOnes) {
    const auto start = RequestMgr::Clock::now();
    add(1, 1min);
    requests.extendAll(10min);
    add(2, 1min);
    requests.expire(start + 5min);
    EXPECT_THAT(codes, ElementsAre(Pair(2, kTimedOut)));
    requests.expire(start + 12min);
    EXPECT_THAT(codes, ElementsAre(Pair(1, kTimedOut), Pair(2, kTimedOut)));
}

TEST_F(PendingRequests, ACloseFailsWhatItCarriedEvenWhenThatIsNotedLate) {
    requests.setFd(add(1), 7);
    requests.setFd(add(2), 8);
    const int64_t unwritten = add(3);
    requests.failByFd(7);
    EXPECT_THAT(codes, ElementsAre(Pair(1, kConnectionClosed)));
    requests.setFd(unwritten, 7);
    EXPECT_THAT(codes, ElementsAre(Pair(1, kConnectionClosed), Pair(3, kConnectionClosed)));
}

TEST(HandlerTable, PrefersTheMethodThenItsServiceThenTheCatchAll) {
    HandlerTable table;
    const auto add = [&](const char* service, const char* method, int mark) {
        return table.add(service, method, [mark](const HandlerNode&) { return mark; });
    };
    const auto reached = [&](const char* service, const char* method) {
        HandlerTable::Callback callback;
        const int code = table.find(service, method, callback);
        return code == kOk ? callback({}) : code;
    };
    add("S", "m", 1);
    EXPECT_FALSE(add("S", "m", 9));
    EXPECT_EQ(reached("S", "other"), kNoService);
    add("*", "m", 9);
    EXPECT_EQ(reached("T", "m"), kNoMethod);
    add("S", "*", 2);
    add("*", "*", 3);
    EXPECT_THAT((std::vector{reached("S", "m"), reached("S", "other"), reached("T", "m")}), ElementsAre(1, 2, 3));
}

TEST(Event, RemembersAnEarlySignal) {
    KVNS::Event<int> event;
    EXPECT_FALSE(event.wait(1ms));
    event.signal(5);
    EXPECT_EQ(event.wait(0ms), 5);
}
