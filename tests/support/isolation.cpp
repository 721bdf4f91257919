#include "tests/support/isolation.h"

#include "tests/support/desktop.h"
#include "tests/support/home.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <optional>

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
    if (qEnvironmentVariableIsSet(kIsolatedVariable))
        exitNow(body());
    const QCoreApplication application(argc, argv);
    return runCopyInFreshHome(screen);
}

void exitNow(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace test
