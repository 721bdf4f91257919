#include "os/detached_start.h"

#include "tests/support/test.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <pthread.h>
#include <thread>
#include <vector>

namespace {

constexpr char kProbeVariable[] = "DETACHED_START_PROBE";

/// The signals 1 to 31 of a mask as /proc gives it. The C library keeps the ones above to itself: its spawn leaves
/// them ignored until the new program's C library takes them.
quint64 standardSignals(const QByteArray& hex) {
    constexpr quint64 kStandard = (quint64{1} << 31) - 1;
    bool read = false;
    const quint64 mask = hex.toULongLong(&read, 16);
    return read ? mask & kStandard : ~quint64{0};
}

bool exists(qint64 process) {
    return QFile::exists(QString("/proc/%1").arg(process));
}

/// What the caller has that the new program should not: a signal blocked on this thread, and one ignored.
class CallerSignals {
public:
    CallerSignals() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGUSR1);
        ::pthread_sigmask(SIG_BLOCK, &set, &mask_);
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGUSR2, &ignore, &action_);
    }
    ~CallerSignals() {
        ::sigaction(SIGUSR2, &action_, nullptr);
        ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    }

private:
    sigset_t mask_{};
    struct sigaction action_ = {};
};

TEST(DetachedStart, RunsTheProgramWithThisProcesssSettingsInASessionOfItsOwnAndLeavesNoZombie) {
    const QString written = test::scratchPath("report");
    const QString folder = test::scratchPath("folder with spaces");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList arguments{"two words", R"("double" and 'single')", R"(back\slash $HOME *)", "", "über"};
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    qputenv(kProbeVariable, "a = b; ü");
    std::optional<qint64> id;
    {
        const CallerSignals signals_;
        id = os::startDetached(test::builtPath("report_start"), QStringList{written} + arguments);
    }
    qunsetenv(kProbeVariable);
    QDir::setCurrent(before);
    ASSERT_TRUE(id.has_value());
    ASSERT_GT(*id, 0);

    // A zombie keeps its entry until it is waited for.
    ASSERT_EVENTUALLY(!exists(*id));
    QList<QByteArray> fields = test::readFile(written).split('\0');
    ASSERT_EQ(fields.size(), arguments.size() + 6);
    EXPECT_EQ(fields.takeFirst().toLongLong(), *id) << "a session of its own";
    EXPECT_EQ(QString::fromUtf8(fields.takeFirst()), QDir(folder).canonicalPath());
    EXPECT_EQ(QString::fromUtf8(fields.takeFirst()), "a = b; ü");
    EXPECT_EQ(standardSignals(fields.takeFirst()), 0) << "blocked";
    EXPECT_EQ(standardSignals(fields.takeFirst()), 0) << "ignored";
    for (const QString& argument : arguments)
        EXPECT_EQ(QString::fromUtf8(fields.takeFirst()), argument);
}

TEST(DetachedStart, AProgramThatCannotRunIsAFailure) {
    const QString notExecutable = test::writeFile(test::scratchPath("plain.txt"), "text");
    // Not looked for in PATH, where "sh" would be found.
    for (const QString& program : {test::scratchPath("missing"), notExecutable, QDir::tempPath(), QString("sh")}) {
        SCOPED_TRACE(program.toStdString());
        EXPECT_EQ(os::startDetached(program, {}), std::nullopt);
    }
}

// A copy of a process whose other threads allocate may find the allocator's lock taken by one of them, for good.
TEST(DetachedStart, StartsWhileOtherThreadsAllocate) {
    constexpr int kThreads = 16;
    constexpr int kStarts = 400;
    std::atomic<bool> stop = false;
    std::vector<std::thread> allocating;
    for (int thread = 0; thread < kThreads; ++thread) {
        allocating.emplace_back([&stop, thread] {
            while (!stop) {
                std::vector<void*> blocks;
                for (size_t size = 16; size < 4 * 1024 * 1024; size = size * 3 / 2 + thread)
                    blocks.push_back(std::malloc(size));
                for (void* block : blocks)
                    std::free(block);
            }
        });
    }
    // Shared with the starting thread, which a start that hangs keeps for good.
    struct Starts {
        const QString program = test::builtPath("report_start");
        std::atomic<int> returned = 0;
        std::atomic<int> started = 0;
    };
    const auto starts = std::make_shared<Starts>();
    std::thread starting([starts] {
        // Each from a new thread, whose allocator caches are empty, so that its first allocations take the
        // allocator's shared locks. With no file to write, the program ends at once.
        for (int start = 0; start < kStarts; ++start, ++starts->returned) {
            std::thread([&] { starts->started += os::startDetached(starts->program, {}).has_value() ? 1 : 0; }).join();
        }
    });
    const bool ended = test::waitFor([&] { return starts->returned == kStarts; });
    stop = true;
    for (std::thread& thread : allocating)
        thread.join();
    if (!ended) {
        // It waits for a process that never runs the program; there is nothing that could end it.
        starting.detach();
        FAIL() << starts->returned << " of " << kStarts << " starts returned";
    }
    starting.join();
    EXPECT_EQ(starts->started, kStarts);
}

} // namespace
