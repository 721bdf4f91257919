// The memory of every process that a signed-in client starts, the agent included, after the sign-in and again after
// ten minutes signed in, at the large account's full size and at a tenth; the floor is a bare browser view and a bare
// Node.js process. Each figure is the median of five samples. Over those minutes it also takes the CPU time of the
// same processes ("idle"), which has no floor. MEMORY_MINUTES shortens the wait for a trial run.

#include "base/processes.h"
#include "bench/bare_view.h"
#include "bench/client_page.h"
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

namespace {

constexpr int kSamples = 5;
constexpr int kSampleIntervalMs = 1000;
constexpr int kSettleMs = 5000;
constexpr int kPollMs = 100;
constexpr int kDefaultMinutes = 10;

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

/// The processes are asked for again at each sample, since the client may start and end some meanwhile.
std::vector<double> samples(const std::function<std::set<qint64>()>& processes) {
    std::vector<double> figures;
    for (int sample = 0; sample < kSamples; ++sample) {
        if (sample > 0)
            QTest::qWait(kSampleIntervalMs);
        figures.push_back(bench::proportionalMebibytes(processes()));
    }
    return figures;
}

int waitMinutes() {
    const int minutes = qEnvironmentVariableIntValue("MEMORY_MINUTES");
    return minutes > 0 ? minutes : kDefaultMinutes;
}

struct Figures {
    std::vector<double> afterSignIn;
    std::vector<double> later;
    double idlePercent = 0;
};

Figures signedInClient(sandbox::Sandbox& platform) {
    test::Client client(platform);
    test::installAgent(client.home().path("bin"));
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
    Figures figures{.afterSignIn = samples(processes)};

    // Idle once every chat is listed, which on the large account is minutes after the first rows.
    while (rows() < std::ssize(bench::employeeChats(*platform.world())))
        QTest::qWait(kPollMs);
    const std::set<qint64> watched = processes();
    const double before = processorSeconds(watched);
    const int waitMs = waitMinutes() * 60'000;
    QTest::qWait(waitMs);
    figures.idlePercent = (processorSeconds(watched) - before) * 100 / (waitMs / 1000.0);
    figures.later = samples(processes);
    client.process().terminate();
    return figures;
}

std::vector<double> bareViewAndNode() {
    test::ChildProcess view(QCoreApplication::applicationFilePath(), {bench::kBareViewSwitch});
    bench::require(view.nextLine() == "loaded", "the bare view has no page");
    test::ChildProcess node("node", {"-e", "console.log('started'); setInterval(() => {}, 1 << 30);"});
    bench::require(node.nextLine() == "started", "the bare Node.js process starts");
    QTest::qWait(kSettleMs);
    return samples([&] {
        std::set<qint64> processes{view.processId(), node.processId()};
        for (const os::Process& process : os::listProcesses().value_or(std::vector<os::Process>())) {
            if (getParentProcessId(process.id, view.processId()))
                processes.insert(process.id);
        }
        return processes;
    });
}

void measure(const char* suffix, const sandbox::AccountSize& size, const std::vector<double>& floor) {
    sandbox::Sandbox platform({.recording = false});
    sandbox::generateAccount(*platform.world(), size);
    const Figures figures = signedInClient(platform);
    bench::report(fmt::format("memory{}", suffix), figures.afterSignIn, floor, "MiB");
    bench::report(fmt::format("memory-later{}", suffix), figures.later, floor, "MiB");
    bench::report(fmt::format("idle{}", suffix), {figures.idlePercent}, {}, "% of a core");
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], bench::kBareViewSwitch) == 0)
        return bench::showBareView(argc, argv);
    return test::runIsolated(argc, argv, test::Screen::Desktop, [&] {
        const QCoreApplication application(argc, argv);
        const std::vector<double> floor = bareViewAndNode();
        measure("/tenth", sandbox::kTenthAccount, floor);
        measure("", sandbox::kLargeAccount, floor);
        std::fflush(stdout);
        return EXIT_SUCCESS;
    });
}
