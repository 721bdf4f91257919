#include "tests/support/isolation.h"

#include "tests/support/desktop.h"
#include "tests/support/home.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace test {
namespace {

constexpr char kIsolatedVariable[] = "TESSALINE_ISOLATED";

int runCopyInFreshHome(Screen screen) {
    const Home home;
    std::optional<Desktop> desktop;
    if (screen == Screen::Desktop)
        desktop.emplace(home.environment());

    QProcessEnvironment environment = desktop ? desktop->environment() : home.environment();
    environment.insert(kIsolatedVariable, "1");

    ChildProcess copy;
    copy.setProcessEnvironment(environment);
    copy.setProcessChannelMode(QProcess::ForwardedChannels);
    copy.setWorkingDirectory(home.path("tmp"));
    copy.start(home.install(QFileInfo(QCoreApplication::applicationFilePath()).fileName()),
               QCoreApplication::arguments().mid(1));
    if (copy.waitForFinished(-1) && copy.exitStatus() == QProcess::NormalExit)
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
