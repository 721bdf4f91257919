#include "tests/support/rpc_session.h"
#include "tests/support/test.h"

#include <latch>
#include <thread>

using namespace std::chrono_literals;
using sandbox::RpcFault;
using test::EchoClient;
using test::RpcSession;

namespace {

/// Far longer than the time for which a receiver may hold back its acknowledgement of a request that it has not
/// answered yet, so that only that acknowledgement could let a held request go.
constexpr auto kLatency = 500ms;
/// Far shorter than that time, which is 40 ms or more.
constexpr auto kBurstSpread = 25ms;

} // namespace

// The sender writes the requests of many callers at once one after another. Each must leave as it is written, not be
// held back by TCP until the server acknowledges the one before, which a server does with its answer or after a while.
TEST(RequestsInFlight, ABurstOfCallsReachesTheServerTogether) {
    constexpr int kCallers = 8;
    auto& session = *new RpcSession;
    std::string answer;
    ASSERT_EQ(EchoClient::echo("x", answer), 0);
    session.server.setLatency(kLatency);
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> arrivals;
    session.server.intercept([&](const sandbox::RpcCall& call) {
        const std::lock_guard lock(mutex);
        if (call.method == "echo")
            arrivals.push_back(std::chrono::steady_clock::now());
        return RpcFault();
    });

    std::latch ready(kCallers);
    std::vector<std::jthread> callers;
    for (int caller = 0; caller < kCallers; ++caller) {
        callers.emplace_back([&] {
            ready.arrive_and_wait();
            std::string echoed;
            EXPECT_EQ(EchoClient::echo("y", echoed), 0);
        });
    }
    callers.clear();
    session.server.intercept(nullptr);
    session.server.setLatency(0ms);

    ASSERT_EQ(std::ssize(arrivals), kCallers);
    const auto [first, last] = std::ranges::minmax(arrivals);
    EXPECT_LT(last - first, kBurstSpread);
}
