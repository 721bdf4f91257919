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
/// A held request is late in every burst, while a busy machine makes a burst late only now and then.
constexpr int kBursts = 5;

} // namespace

// The sender writes the requests of many callers at once one after another. Each must leave as it is written, not be
// held back by TCP until the server acknowledges the one before, which a server does with its answer or after a while.
TEST(RequestsInFlight, ABurstOfCallsReachesTheServerTogether) {
    constexpr int kCallers = 8;
    auto& session = *new RpcSession;
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> arrivals;
    session.server.intercept([&](const sandbox::RpcCall& call) {
        const std::lock_guard lock(mutex);
        if (call.method == "echo")
            arrivals.push_back(std::chrono::steady_clock::now());
        return RpcFault();
    });

    auto tightest = std::chrono::steady_clock::duration::max();
    for (int burst = 0; burst < kBursts && tightest >= kBurstSpread; ++burst) {
        // A receiver that has just answered at once holds back its acknowledgements. After a pause, or once a held
        // one has gone out by itself, it acknowledges at once for a while, which would let a held request go early.
        session.server.setLatency(0ms);
        std::string answer;
        EXPECT_EQ(EchoClient::echo("x", answer), 0);
        session.server.setLatency(kLatency);
        {
            const std::lock_guard lock(mutex);
            arrivals.clear();
        }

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
        const std::lock_guard lock(mutex);
        EXPECT_EQ(std::ssize(arrivals), kCallers);
        if (arrivals.empty())
            break;
        const auto [first, last] = std::ranges::minmax(arrivals);
        tightest = std::min(tightest, last - first);
    }
    session.server.intercept(nullptr);
    session.server.setLatency(0ms);
    EXPECT_LT(tightest, kBurstSpread);
}
