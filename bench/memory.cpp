// The memory of every process that a signed-in client starts, the agent included, after the sign-in and again after
// ten minutes signed in, at the large account's full size and at a tenth; the floor is a bare browser view showing the
// same chat rows and a bare Node.js process, running beside the client and sampled in turn with it. Each figure is the
// median of five samples. Over those
// minutes it also takes the CPU time of the same processes ("idle"), which has no floor. MEMORY_MINUTES shortens the
// wait for a trial run, BENCH_SMALL_ONLY leaves out the large account. On standard error it lists each process's share.

#include "base/processes.h"
#include "bench/bare_view.h"
#include "bench/client_page.h"
#include "bench/last_call.h"
#include "bench/support/comparison.h"
#include "bench/support/process_figures.h"
#include "os/processes.h"
#include "tests/support/agent.h"
#include "tests/support/client/client.h"
#include "tests/support/files.h"
#include "tests/support/isolation.h"
#include "tests/support/wait.h"

#include <QTest>

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string_view>

namespace {

constexpr int kSamples = 5;
constexpr int kSampleIntervalMs = 1000;
constexpr int kSettleMs = 5000;
constexpr int kPollMs = 100;
constexpr int kDefaultMinutes = 10;
constexpr auto kLongestSync = std::chrono::minutes(20);

QByteArray procFile(qint64 process, const char* name) {
    return test::readFile(QString("/proc/%1/%2").arg(process).arg(name));
}

double processorSeconds(const std::set<qint64>& processes) {
    // Counted from the field after the program's name.
    constexpr int kUserTime = 11;
    constexpr int kSystemTime = 12;
    double ticks = 0;
    for (const qint64 process : processes) {
        const QByteArrayList fields = procFile(process, "stat").split(')').last().simplified().split(' ');
        ticks += fields.value(kUserTime).toDouble() + fields.value(kSystemTime).toDouble();
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

/// The program, and for the browser's helpers the kind of process, as in "QtWebEngineProcess renderer".
QString kindOf(qint64 process) {
    // The browser's helpers write their command line back as one string.
    const QByteArrayList arguments = procFile(process, "cmdline").replace('\0', ' ').split(' ');
    const auto type =
        std::ranges::find_if(arguments, [](const QByteArray& word) { return word.startsWith("--type="); });
    return os::executableName(process) + (type == arguments.end() ? QString() : " " + type->mid(qstrlen("--type=")));
}

/// Where the memory lies: each process's share, and of it what is not pages of mapped files.
void listShares(std::string_view what, const std::set<qint64>& processes) {
    for (const qint64 process : processes)
        fmt::print(stderr, "{}: {} pss={:.1f}MiB own={:.1f}MiB\n", what, kindOf(process).toStdString(),
                   bench::proportionalMebibytes({process}), bench::ownMebibytes({process}));
}

/// How many elements the page of the main window holds; its script heap is read precisely only over the debugging
/// port, since the page's own figures are rounded.
void describePage(const char* what, test::Client& client) {
    fmt::print(stderr, "{}: page of {} elements\n", what, bench::shown(client, "*"));
}

using Processes = std::function<std::set<qint64>()>;

struct Samples {
    std::vector<double> ours;
    std::vector<double> floor;
};

/// Ours and the floor's in turn, so that both meet the same machine: a mapped file's pages count shared among every
/// process that maps it, so their shares move as other programs that use the same libraries come and go. The
/// processes are asked for again at each sample, since the client may start and end some meanwhile.
Samples samples(const char* what, const Processes& ours, const Processes& floor) {
    Samples figures;
    for (int sample = 0; sample < kSamples; ++sample) {
        if (sample > 0)
            QTest::qWait(kSampleIntervalMs);
        figures.ours.push_back(bench::proportionalMebibytes(ours()));
        figures.floor.push_back(bench::proportionalMebibytes(floor()));
    }
    listShares(what, ours());
    listShares(fmt::format("{}, floor", what), floor());
    return figures;
}

int waitMinutes() {
    const int minutes = qEnvironmentVariableIntValue("MEMORY_MINUTES");
    return minutes > 0 ? minutes : kDefaultMinutes;
}

struct Figures {
    Samples afterSignIn;
    Samples later;
    double idlePercent = 0;
};

Figures signedInClient(sandbox::Sandbox& platform, const Processes& floor) {
    test::Client client(platform);
    test::installAgent(client.home().path("bin"));
    bench::LastCall lastCall;
    platform.rpc().intercept(lastCall.noting());
    client.start();
    client.signIn();
    const auto rows = [&] { return bench::shown(client, bench::kChatRows); };
    while (rows() == 0)
        QTest::qWait(kPollMs);
    QTest::qWait(kSettleMs);
    const auto processes = [&] { return client.processes(); };
    const auto agentRuns = [&] {
        return std::ranges::any_of(processes(),
                                   [](qint64 process) { return os::executableName(process).startsWith("node"); });
    };
    bench::require(test::waitFor(agentRuns), "the agent runs");
    Figures figures{.afterSignIn = samples("after sign-in", processes, floor)};
    describePage("after sign-in", client);

    // Idle once every chat is listed and the synchronisation has ended: on the large account the directory and the
    // calls for each chat go on for minutes after the first rows.
    const auto deadline = std::chrono::steady_clock::now() + kLongestSync;
    while (rows() < std::ssize(bench::employeeChats(*platform.world())) || !lastCall.quiet()) {
        bench::require(std::chrono::steady_clock::now() < deadline, "the client does not catch up");
        QTest::qWait(kPollMs);
    }
    // The page puts the caret in the open chat's text box. An idle user has another window in front or is away, where
    // the caret does not blink; and with software rendering here each blink repaints the view, which a user's GPU
    // composites for next to nothing. So the idle client has no text box focused.
    bench::tryEvaluate(client, "document.activeElement.blur()");
    const std::set<qint64> watched = processes();
    std::map<qint64, double> before;
    for (const qint64 process : watched)
        before[process] = processorSeconds({process});
    const int waitMs = waitMinutes() * 60'000;
    QTest::qWait(waitMs);
    for (const auto& [process, seconds] : before) {
        // A process that has ended meanwhile can no longer be read, and counts nothing.
        const double percent = std::max(0.0, processorSeconds({process}) - seconds) * 100 / (waitMs / 1000.0);
        figures.idlePercent += percent;
        fmt::print(stderr, "idle: {} {:.2f}% of a core\n", kindOf(process).toStdString(), percent);
    }
    figures.later = samples("later", processes, floor);
    describePage("later", client);
    platform.rpc().intercept(nullptr);
    client.process().terminate();
    return figures;
}

/// The rows that the client's chat list shows at the end: a title and an unread count each.
QByteArray chatRows(const sandbox::World& world) {
    nlohmann::json rows = nlohmann::json::array();
    for (const sandbox::Chat* chat : bench::employeeChats(world))
        rows.push_back({chat->groupId != 0 ? std::to_string(chat->groupId) : chat->peerOf(sandbox::kEmployee),
                        chat->unreadCount(sandbox::kEmployee)});
    return QByteArray::fromStdString(rows.dump() + '\n');
}

/// A bare view showing the same rows, and a bare Node.js process.
class Floor {
public:
    explicit Floor(const QByteArray& rows) {
        bench::require(view_.nextLine() == "loaded", "the bare view has no page");
        view_.write(rows);
        bench::require(bench::drawnAt(view_.nextLine()).has_value(), "the bare view draws the rows");
        bench::require(node_.nextLine() == "started", "the bare Node.js process starts");
        QTest::qWait(kSettleMs);
    }

    std::set<qint64> processes() const {
        std::set<qint64> processes{view_.processId(), node_.processId()};
        for (const os::Process& process : os::listProcesses().value_or(std::vector<os::Process>())) {
            if (getParentProcessId(process.id, view_.processId()))
                processes.insert(process.id);
        }
        return processes;
    }

private:
    test::ChildProcess view_{QCoreApplication::applicationFilePath(), {bench::kBareRowsSwitch}};
    test::ChildProcess node_{"node", {"-e", "console.log('started'); setInterval(() => {}, 1 << 30);"}};
};

void measure(const char* suffix, const sandbox::AccountSize& size) {
    sandbox::Sandbox platform({.recording = false});
    sandbox::generateAccount(*platform.world(), size);
    const Floor floor(chatRows(*platform.world()));
    const Figures figures = signedInClient(platform, [&] { return floor.processes(); });
    bench::report(fmt::format("memory{}", suffix), figures.afterSignIn.ours, figures.afterSignIn.floor, "MiB");
    bench::report(fmt::format("memory-later{}", suffix), figures.later.ours, figures.later.floor, "MiB");
    bench::report(fmt::format("idle{}", suffix), {figures.idlePercent}, {}, "% of a core");
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], bench::kBareRowsSwitch) == 0)
        return bench::showBareRows(argc, argv);
    return test::runIsolated(argc, argv, test::Screen::Desktop, [&] {
        const QCoreApplication application(argc, argv);
        measure("/tenth", sandbox::kTenthAccount);
        if (qEnvironmentVariableIsEmpty("BENCH_SMALL_ONLY"))
            measure("", sandbox::kLargeAccount);
        std::fflush(stdout);
        return EXIT_SUCCESS;
    });
}
