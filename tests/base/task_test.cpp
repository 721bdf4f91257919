#include "base/in_flight.h"
#include "base/serial_queue.h"
#include "base/task_pool.h"
#include "base/thread_pool.h"
#include "tests/support/test.h"

#include <latch>
#include <span>

using testing::ElementsAre;
using ZRPlatform::ZRSerialQueue;

TEST(TaskPool, PostsToTheMainThreadInOrderAndNeverInline) {
    auto* pool = KVNPlatform::KVNTaskPool::instance();
    std::vector<int> order;
    pool->postToMainThread([&] { order.push_back(1); });
    pool->postToMainThread([] { throw std::runtime_error("lost"); });
    pool->runInThreadPool([&] { pool->postToMainThread([&] { order.push_back(isMainThread() ? 2 : -1); }); });
    EXPECT_TRUE(order.empty());
    ASSERT_EVENTUALLY(order.size() == 2);
    EXPECT_THAT(order, ElementsAre(1, 2));
}

class ThreadPoolUnderIdleLimit : public testing::TestWithParam<std::chrono::milliseconds> {};

// With the shortest limit, workers keep ending and starting among the tasks.
INSTANTIATE_TEST_SUITE_P(, ThreadPoolUnderIdleLimit,
                         testing::Values(ThreadPool::kIdleLimit, std::chrono::milliseconds(1)));

TEST_P(ThreadPoolUnderIdleLimit, RunsTasksSideBySideLosesNoWakeUpAndFinishesTheQueueBeforeItEnds) {
    constexpr int kWorkers = 4;
    constexpr int kProducers = 4;
    constexpr int kTasks = 2000;
    std::atomic<int> done = 0;
    {
        ThreadPool pool(kWorkers, GetParam());
        // These finish only once every worker holds one of them.
        std::latch allBusy(kWorkers);
        for (int task = 0; task < kWorkers; ++task)
            pool.enqueue([&] {
                allBusy.arrive_and_wait();
                ++done;
            });
        ASSERT_EVENTUALLY(done == kWorkers);

        // Short tasks from several threads keep workers going idle while others queue: no task may be left waiting.
        std::vector<std::jthread> producers;
        for (int producer = 0; producer < kProducers; ++producer)
            producers.emplace_back([&] {
                for (int task = 0; task < kTasks; ++task)
                    pool.enqueue([&] { ++done; });
            });
        producers.clear();
        ASSERT_EVENTUALLY(done == kWorkers + kProducers * kTasks);

        // The task that it queues comes while the pool may already be ending, when no new worker starts.
        std::latch release(1);
        pool.enqueue([&] {
            release.wait();
            pool.enqueue([&] { ++done; });
        });
        for (int task = 0; task < kTasks; ++task)
            pool.enqueue([&] { ++done; });
        release.count_down();
    }
    EXPECT_EQ(done, kWorkers + (kProducers + 1) * kTasks + 1);
}

TEST(ThreadPool, IdleWorkersEndAndTasksStartThemAgain) {
    constexpr int kWorkers = 3;
    ThreadPool pool(kWorkers, std::chrono::milliseconds(50));
    EXPECT_EQ(pool.workers(), 0);

    std::atomic<int> started = 0;
    std::latch release(1);
    for (int task = 0; task < kWorkers + 1; ++task)
        pool.enqueue([&] {
            ++started;
            release.wait();
        });
    ASSERT_EVENTUALLY(started == kWorkers);
    EXPECT_EQ(pool.workers(), kWorkers);
    release.count_down();
    ASSERT_EVENTUALLY(started == kWorkers + 1);

    ASSERT_EVENTUALLY(pool.workers() == 0);
    std::latch again(1);
    pool.enqueue([&] {
        ++started;
        again.wait();
    });
    ASSERT_EVENTUALLY(started == kWorkers + 2);
    EXPECT_EQ(pool.workers(), 1);
    again.count_down();
}

TEST(ThreadPool, TakesATaskAtOnceOrNotAtAll) {
    constexpr int kWorkers = 2;
    ThreadPool pool(kWorkers);
    std::latch release(1);
    std::atomic<int> started = 0;
    for (int task = 0; task < kWorkers; ++task)
        ASSERT_TRUE(pool.tryEnqueue([&] {
            ++started;
            release.wait();
        }));
    ASSERT_EVENTUALLY(started == kWorkers);
    EXPECT_FALSE(pool.tryEnqueue([&] { ++started; }));
    release.count_down();
    ASSERT_EVENTUALLY(pool.tryEnqueue([&] { ++started; }));
    EXPECT_EVENTUALLY(started == kWorkers + 1);
}

// Every worker of the pool waits for fetches of its own, as the synchronisations after a few logins in a row did:
// none is left for the fetches, which the callers then make themselves.
TEST(TaskPool, CallersThatFillThePoolStillGetWhatTheyWaitFor) {
    constexpr int kCallers = ZRPlatform::ZRTaskPool::kMaxWorkers;
    constexpr size_t kFetches = 4;
    std::latch allStarted(kCallers);
    std::atomic<int> done = 0;
    for (int caller = 0; caller < kCallers; ++caller) {
        ZRPlatform::ZRTaskPool::instance()->runInThreadPool([&] {
            allStarted.arrive_and_wait();
            size_t sum = 0;
            fetchInOrder(
                kFetches, [](size_t i) { return i; },
                [&](size_t, size_t fetched) {
                    sum += fetched;
                    return true;
                },
                kCallsInFlight, *ZRPlatform::ZRTaskPool::instance());
            done += sum == kFetches * (kFetches - 1) / 2;
        });
    }
    EXPECT_EVENTUALLY(done == kCallers);
}

TEST(SerialQueue, KeepsEachProducersOrderWithoutOverlapAndSurvivesThrows) {
    constexpr int kProducers = 8;
    constexpr int kTasks = 2000;
    static ZRSerialQueue queue("test");
    std::array<int, kProducers> next{};
    std::atomic<int> running = 0;
    std::atomic<int> faults = 0;

    std::vector<std::jthread> producers;
    for (int producer = 0; producer < kProducers; ++producer) {
        producers.emplace_back([&, producer] {
            for (int task = 0; task < kTasks; ++task) {
                queue.post([&, producer, task] {
                    faults += ++running != 1 || next[producer]++ != task;
                    --running;
                });
            }
            queue.postAndWait([] { throw std::runtime_error("the waiter still wakes"); });
        });
    }
    producers.clear();
    EXPECT_EQ(faults, 0);
    EXPECT_THAT(next, testing::Each(kTasks));
}

// Every worker of the pool waits on the queue, whose runner is queued behind them: the waiters run it themselves.
TEST(SerialQueue, WaitersThatFillThePoolStillGetTheirTasksRun) {
    constexpr int kCallers = ZRPlatform::ZRTaskPool::kMaxWorkers;
    static ZRSerialQueue queue("test");
    std::latch allStarted(kCallers);
    std::atomic<int> ran = 0;
    std::atomic<int> done = 0;
    for (int caller = 0; caller < kCallers; ++caller) {
        ZRPlatform::ZRTaskPool::instance()->runInThreadPool([&] {
            allStarted.arrive_and_wait();
            queue.postAndWait([&] { ++ran; });
            ++done;
        });
    }
    EXPECT_EVENTUALLY(done == kCallers);
    EXPECT_EQ(ran, kCallers);
    // And a plain post still finds a worker afterwards.
    std::atomic<bool> posted = false;
    queue.post([&] { posted = true; });
    EXPECT_EVENTUALLY(posted.load());
}

TEST(SerialQueue, ClearDropsPendingTasksAndWakesTheirWaiters) {
    static ZRSerialQueue queue("test");
    std::latch started(1);
    std::latch release(1);
    queue.post([&] {
        started.count_down();
        release.wait();
    });
    started.wait();

    std::atomic<bool> ran = false;
    std::atomic<bool> woke = false;
    const std::jthread waiter([&] {
        queue.postAndWait([&] { ran = true; });
        woke = true;
    });
    EXPECT_EVENTUALLY((queue.clear(), woke.load()));
    release.count_down();
    queue.postAndWait([] {});
    EXPECT_FALSE(ran);
}

/// A pool of the tests' own, with every worker free when it begins.
template <size_t kWorkers>
struct FreshPool : TaskPool {
    FreshPool() : TaskPool(kWorkers) {}
};

// The fetches go on while the taker is still busy elsewhere, and an owner that leaves before taking them still waits
// for those that began, which may use what it owns.
TEST(FetchesInOrder, BeginBeforeTheyAreTakenAndAreWaitedForWhenNeverTaken) {
    constexpr size_t kFetches = 5;
    constexpr size_t kInFlight = 2;
    /// Runs its action as its scope ends, before what was declared ahead of it goes.
    struct AtExit {
        std::function<void()> action;
        ~AtExit() { action(); }
    };
    for (const bool taken : {true, false}) {
        // Its workers are all free, so no fetch is made by the constructing thread, which would wait for ever here.
        FreshPool<kInFlight> pool;
        std::atomic<size_t> begun = 0;
        std::atomic<size_t> ended = 0;
        std::atomic<bool> leaving = false;
        size_t endedWhenGone = 0;
        std::vector<size_t> results;
        {
            std::latch release(1);
            // The fetches are let go only once their owner is leaving, or about to take them.
            const std::jthread releaser([&] {
                while (!leaving)
                    std::this_thread::yield();
                release.count_down();
            });
            const AtExit gone{[&] { endedWhenGone = ended; }};
            FetchesInOrder<size_t> fetches(
                kFetches,
                [&](size_t i) {
                    ++begun;
                    release.wait();
                    ++ended;
                    return i * 10;
                },
                kInFlight, pool);
            const AtExit leave{[&] { leaving = true; }};
            ASSERT_EVENTUALLY(begun == kInFlight);
            if (taken) {
                leaving = true;
                fetches.take([&](size_t, size_t result) {
                    results.push_back(result);
                    return true;
                });
            }
        }
        EXPECT_EQ(endedWhenGone, begun.load()) << taken;
        EXPECT_EQ(begun, taken ? kFetches : kInFlight);
        if (taken) {
            EXPECT_THAT(results, ElementsAre(0, 10, 20, 30, 40));
        }
    }
}

// A taker that has fallen behind gets what came in meanwhile in one go, in order and no more than it asks for, and
// the next fetches begin while it is still busy with those.
TEST(FetchesInOrder, HandOverWhatHasComeInTogetherAndFetchOnWhileItIsTaken) {
    constexpr size_t kFetches = 6;
    constexpr size_t kInFlight = 3;
    /// A result is in once it has been moved into its place, which is when the taker may be handed it.
    struct Placed {
        size_t value = 0;
        std::atomic<size_t>* placed = nullptr;
        Placed() = default;
        Placed(size_t value, std::atomic<size_t>& placed) : value(value), placed(&placed) {}
        Placed(const Placed&) = default;
        Placed(Placed&& other) noexcept : value(other.value), placed(other.placed) { ++*placed; }
        Placed& operator=(const Placed&) = default;
        Placed& operator=(Placed&&) = default;
    };
    FreshPool<kFetches> pool;
    std::atomic<size_t> begun = 0;
    std::atomic<size_t> placed = 0;
    std::latch othersIn(1);
    using Batch = std::pair<size_t, std::vector<size_t>>;
    std::vector<Batch> batches;
    bool fetchedOnMeanwhile = false;
    {
        FetchesInOrder<Placed> fetches(
            kFetches,
            [&](size_t i) {
                ++begun;
                // The first comes in only after the rest of the window, so the taker starts behind.
                if (i == 0)
                    othersIn.wait();
                return Placed(i * 10, placed);
            },
            kInFlight, pool);
        EXPECT_EVENTUALLY(placed == kInFlight - 1);
        othersIn.count_down();
        fetches.takeInBatches(kInFlight, [&](size_t first, std::span<Placed> results) {
            if (batches.empty())
                fetchedOnMeanwhile = test::waitFor([&] { return placed == kFetches; });
            std::vector<size_t> values;
            for (const Placed& result : results)
                values.push_back(result.value);
            batches.emplace_back(first, values);
            return true;
        });
    }
    EXPECT_TRUE(fetchedOnMeanwhile);
    EXPECT_EQ(begun, kFetches);
    EXPECT_THAT(batches, ElementsAre(Batch{0, {0, 10, 20}}, Batch{3, {30, 40, 50}}));
}
