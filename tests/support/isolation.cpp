#include "tests/support/isolation.h"

#include "tests/support/desktop.h"
#include "tests/support/home.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test {
namespace {

// The first line of each sanitizer's report: ASan's and LeakSanitizer's errors, ThreadSanitizer's warnings, and
// UBSan's, which comes after the source position.
const QRegularExpression
    kSanitizerReport(R"(==\d+==ERROR: \w+Sanitizer|WARNING: ThreadSanitizer:|:\d+:\d+: runtime error: )");

/// Passes the copy's standard error on as it comes. Every process of the test writes there, unless a test reads
/// a child's own, so this is where a sanitizer's report in any of them is seen; true when there was one.
bool relayErrors(QProcess& copy) {
    bool reported = false;
    QByteArray line;
    const auto relay = [&] {
        const QByteArray text = copy.readAllStandardError();
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
        std::fflush(stderr);
        line += text;
        for (qsizetype end; (end = line.indexOf('\n')) >= 0; line.remove(0, end + 1))
            reported = reported || kSanitizerReport.match(QString::fromUtf8(line.left(end))).hasMatch();
    };
    copy.setReadChannel(QProcess::StandardError);
    while (copy.waitForReadyRead(-1))
        relay();
    copy.waitForFinished(-1);
    relay();
    return reported || kSanitizerReport.match(QString::fromUtf8(line)).hasMatch();
}

bool writeProcFile(const char* name, const std::string& text) {
    std::ofstream file(name);
    return static_cast<bool>(file << text << std::flush);
}

/// Keeps the user's identity in a user namespace of its own, in which the process may then manage its network.
bool enterOwnUserNamespace() {
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    return ::unshare(CLONE_NEWUSER) == 0 && writeProcFile("/proc/self/setgroups", "deny") &&
           writeProcFile("/proc/self/uid_map", std::to_string(user) + ' ' + std::to_string(user) + " 1") &&
           writeProcFile("/proc/self/gid_map", std::to_string(group) + ' ' + std::to_string(group) + " 1");
}

bool bringUpLoopback() {
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    request.ifr_flags = IFF_UP | IFF_LOOPBACK | IFF_RUNNING;
    const bool up = ::ioctl(socket, SIOCSIFFLAGS, &request) == 0;
    ::close(socket);
    return up;
}

/// Other test runs on this machine listen on the same fixed ports, the agent's among them, and one run can take a
/// port between another's check and its listen. A network of this process's own, with nothing but loopback, keeps
/// them apart; the display is still reached through its socket file. It comes first, while there is one thread, so
/// that every thread and child shares it. Where the system grants none, the test shares the machine's ports.
void enterOwnNetwork() {
    if (::unshare(CLONE_NEWNET) != 0 && !(enterOwnUserNamespace() && ::unshare(CLONE_NEWNET) == 0)) {
        std::fprintf(stderr, "No network of its own (%s): this test shares the machine's ports.\n",
                     std::strerror(errno));
        return;
    }
    if (!bringUpLoopback()) {
        std::fprintf(stderr, "The loopback device of the test's own network stays down: %s\n", std::strerror(errno));
        exitNow(EXIT_FAILURE);
    }
}

int runCopyInFreshHome(Screen screen) {
    const Home home;
    std::optional<Desktop> desktop;
    if (screen == Screen::Desktop)
        desktop.emplace(home.environment());

    QProcessEnvironment environment = desktop ? desktop->environment() : home.environment();
    environment.insert(kIsolatedVariable, "1");

    ChildProcess copy;
    copy.setProcessEnvironment(environment);
    copy.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    copy.setWorkingDirectory(home.path("tmp"));
    copy.start(home.install(QFileInfo(QCoreApplication::applicationFilePath()).fileName()),
               QCoreApplication::arguments().mid(1));
    if (relayErrors(copy)) {
        std::fprintf(stderr, "A sanitizer reported a fault above.\n");
        return EXIT_FAILURE;
    }
    if (copy.error() == QProcess::UnknownError && copy.exitStatus() == QProcess::NormalExit)
        return copy.exitCode();
    std::fprintf(stderr, "%s (signal %d)\n", qPrintable(copy.errorString()), copy.exitCode());
    return EXIT_FAILURE;
}

} // namespace

int runIsolated(int argc, char** argv, Screen screen, const std::function<int()>& body) {
    if (qEnvironmentVariableIsSet(kIsolatedVariable)) {
        enterOwnNetwork();
        exitNow(body());
    }
    const QCoreApplication application(argc, argv);
    return runCopyInFreshHome(screen);
}

void exitNow(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace test
