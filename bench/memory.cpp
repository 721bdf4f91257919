// The memory of a signed-in client's processes, the agent aside, against a bare browser view's. Also its idle load.

#include "base/processes.h"
#include "bench/bare_view.h"
#include "bench/support/comparison.h"
#include "bench/support/process_figures.h"
#include "os/processes.h"
#include "tests/support/client/client.h"
#include "tests/support/files.h"
#include "tests/support/isolation.h"

#include <QTest>

#include <fmt/format.h>
#include <unistd.h>

namespace {

constexpr int kSettleMs = 5000;
constexpr int kIdleMs = 10000;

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

double signedInClient(sandbox::Sandbox& platform) {
    test::Client client(platform);
    client.start();
    client.signIn();
    QTest::qWait(kSettleMs);
    std::set<qint64> processes = client.processes();
    std::erase_if(processes, [](qint64 process) { return os::executableName(process).startsWith("node"); });

    const double before = processorSeconds(processes);
    QTest::qWait(kIdleMs);
    fmt::print("idle load={:.2f}% of a core\n", (processorSeconds(processes) - before) * 100 / (kIdleMs / 1000.0));
    return bench::proportionalMebibytes(processes);
}

double bareView() {
    test::ChildProcess view(QCoreApplication::applicationFilePath(), {bench::kBareViewSwitch});
    bench::require(view.nextLine() == "loaded", "the bare view has no page");
    QTest::qWait(kSettleMs);
    std::set<qint64> processes{view.processId()};
    for (const os::Process& process : os::listProcesses().value_or(std::vector<os::Process>())) {
        if (getParentProcessId(process.id, view.processId()))
            processes.insert(process.id);
    }
    return bench::proportionalMebibytes(processes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], bench::kBareViewSwitch) == 0)
        return bench::showBareView(argc, argv);
    return test::runIsolated(argc, argv, test::Screen::Desktop, [&] {
        const QCoreApplication application(argc, argv);
        sandbox::Sandbox platform;
        sandbox::addShowcase(*platform.world());
        bench::compare(
            "memory", 1, [&] { return signedInClient(platform); }, bareView, "MiB");
        std::fflush(stdout);
        return EXIT_SUCCESS;
    });
}
