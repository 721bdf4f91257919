// The memory of every process that a signed-in client starts, the agent included, after the sign-in and again after
// ten minutes signed in, at the large account's full size and at a tenth; the floor is a bare browser view showing the
// same chat rows and a bare Node.js process, running beside the client and sampled in turn with it. Each figure is the
// median of five samples. Over those minutes it also takes the CPU time of the same processes ("idle"), with no text
// box focused, and then over as many minutes more with the open chat's text box focused and the window in front
// ("idle-focused"); neither has a floor. MEMORY_MINUTES shortens the waits for a trial run, BENCH_SMALL_ONLY leaves
// out the large account. On standard error it lists each process's share.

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

#include <QDeadlineTimer>
#include <QTest>

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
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

/// What a process has used of the processor, in seconds: its own time and that of the children that it has waited
/// for, which holds theirs up to their very end.
struct ProcessorTime {
    /// With the process's id, tells it from a later process that has the same id.
    QByteArray startedAt;
    qint64 parent = 0;
    double seconds = 0;
};

std::optional<ProcessorTime> processorTime(qint64 process) {
    // Counted from the field after the program's name.
    constexpr int kParent = 1;
    constexpr int kUserTime = 11;
    constexpr int kChildrenSystemTime = 14;
    constexpr int kStartTime = 19;
    const QByteArrayList fields = procFile(process, "stat").split(')').last().simplified().split(' ');
    if (fields.size() <= kStartTime)
        return std::nullopt;
    double ticks = 0;
    for (int field = kUserTime; field <= kChildrenSystemTime; ++field)
        ticks += fields[field].toDouble();
    return ProcessorTime{.startedAt = fields[kStartTime],
                         .parent = fields[kParent].toLongLong(),
                         .seconds = ticks / static_cast<double>(::sysconf(_SC_CLK_TCK))};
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

/// The processor time that the client's processes use over a stretch, in percent of a core. They are listed again at
/// each sample, since the client starts and ends some meanwhile, and one that ends still counts what it used: in full
/// where a process that is watched too has waited for it, which then holds its time, or else up to the last sample.
class ProcessorWatch {
public:
    /// Begins the stretch.
    explicit ProcessorWatch(Processes processes) : processes_(std::move(processes)) { sample(true); }

    /// Samples until the stretch has lasted so long, and gives the time used in all; lists each process's on
    /// standard error as `what`.
    double runFor(int milliseconds, std::string_view what) {
        const QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired()) {
            QTest::qWait(static_cast<int>(std::min<qint64>(kSampleIntervalMs, deadline.remainingTime())));
            sample(false);
        }
        double percent = 0;
        for (const auto& [key, process] : watched_) {
            if (process.waitedFor) {
                fmt::print(stderr, "{}: {} ended, counted in its parent's time\n", what, process.kind.toStdString());
                continue;
            }
            const double share = (process.last - process.before - process.absorbed) * 100 / (milliseconds / 1000.0);
            percent += share;
            fmt::print(stderr, "{}: {} {:.2f}% of a core{}\n", what, process.kind.toStdString(), share,
                       process.ended ? ", ended" : "");
        }
        return percent;
    }

private:
    /// A process by its id and when it started, since an id may be given again.
    using Key = std::pair<qint64, QByteArray>;

    struct Watched {
        QString kind;
        qint64 parent = 0;
        /// Its time at the start of the stretch; none for one that has started since.
        double before = 0;
        double last = 0;
        /// What its waited-for children, watched too, had used before the stretch, which its own time now holds.
        double absorbed = 0;
        bool ended = false;
        bool waitedFor = false;
    };

    void sample(bool first) {
        std::map<qint64, Key> alive;
        for (const qint64 id : processes_()) {
            const std::optional<ProcessorTime> time = processorTime(id);
            if (!time)
                continue;
            const Key key{id, time->startedAt};
            alive.emplace(id, key);
            const auto [entry, added] = watched_.try_emplace(key);
            Watched& process = entry->second;
            if (added) {
                process.kind = kindOf(id);
                process.before = first ? time->seconds : 0;
            }
            process.parent = time->parent;
            process.last = time->seconds;
        }
        for (auto& [key, process] : watched_) {
            if (const auto now = alive.find(key.first); process.ended || (now != alive.end() && now->second == key))
                continue;
            // One that has ended but has not been waited for yet may be listed no more, as its environment can no
            // longer be read, but it still holds its time.
            if (const std::optional<ProcessorTime> time = processorTime(key.first);
                time && time->startedAt == key.second) {
                process.last = time->seconds;
                continue;
            }
            // Gone once its parent has waited for it.
            process.ended = true;
            const auto parent = alive.find(process.parent);
            if (parent != alive.end()) {
                process.waitedFor = true;
                watched_[parent->second].absorbed += process.before + process.absorbed;
            }
        }
    }

    const Processes processes_;
    std::map<Key, Watched> watched_;
};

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
    double idleFocusedPercent = 0;
};

/// Whether the page has the open chat's text box focused and its window is in front.
bool textBoxFocused(test::Client& client) {
    return bench::tryEvaluate(client, "document.hasFocus() && document.activeElement?.id === 'composer'") ==
               nlohmann::json(true) &&
           client.xdotool({"getactivewindow"}).trimmed() == client.windows(test::Client::kMainTitle).value(0);
}

/// As a user who has just written leaves the client: a chat open, its text box focused, and the window in front. The
/// pointer clicks in the box, as the user's did.
void focusTextBox(test::Client& client) {
    bench::require(bench::tryEvaluate(client, "!document.getElementById('conversation').hidden") ==
                       nlohmann::json(true),
                   "a chat is open");
    client.click("document.getElementById('composer')");
    bench::require(test::waitFor([&] { return textBoxFocused(client); }), "the chat's text box has the focus");
}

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
    const int waitMs = waitMinutes() * 60'000;
    figures.idlePercent = ProcessorWatch(processes).runFor(waitMs, "idle");
    figures.later = samples("later", processes, floor);
    describePage("later", client);

    // Then as the user leaves it who has just written: the caret blinks.
    focusTextBox(client);
    QTest::qWait(kSettleMs);
    figures.idleFocusedPercent = ProcessorWatch(processes).runFor(waitMs, "idle-focused");
    bench::require(textBoxFocused(client), "the chat's text box kept the focus");
    platform.rpc().intercept(nullptr);
    client.process().terminate();
    return figures;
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
    // In a statement of its own, as it holds the world's lock.
    const QByteArray rows = bench::caughtUpRows(*platform.world());
    const Floor floor(rows);
    const Figures figures = signedInClient(platform, [&] { return floor.processes(); });
    bench::report(fmt::format("memory{}", suffix), figures.afterSignIn.ours, figures.afterSignIn.floor, "MiB");
    bench::report(fmt::format("memory-later{}", suffix), figures.later.ours, figures.later.floor, "MiB");
    const int minutes = waitMinutes();
    bench::report(fmt::format("idle{}", suffix), {figures.idlePercent}, {}, "% of a core",
                  fmt::format("(over {} min once caught up, with no text box focused)", minutes));
    bench::report(
        fmt::format("idle-focused{}", suffix), {figures.idleFocusedPercent}, {}, "% of a core",
        fmt::format("(over {} min more, with a chat open, its text box focused and the window in front)", minutes));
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
