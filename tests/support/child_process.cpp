#include "tests/support/child_process.h"

#include "tests/support/wait.h"

#include <stdexcept>

namespace test {
namespace {

constexpr int kGracePeriodMs = 2000;

} // namespace

ChildProcess::ChildProcess() {
    setProcessChannelMode(ForwardedErrorChannel);
}

ChildProcess::ChildProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
    : ChildProcess() {
    setProcessEnvironment(environment);
    start(program, arguments);
    if (!waitForStarted())
        throw std::runtime_error("cannot start " + program.toStdString());
}

ChildProcess::~ChildProcess() {
    if (state() == NotRunning)
        return;
    terminate();
    if (!waitForFinished(kGracePeriodMs)) {
        kill();
        waitForFinished();
    }
}

QByteArray ChildProcess::nextLine() {
    while (!canReadLine() && waitForReadyRead(static_cast<int>(kPatience.count()))) {
    }
    return readLine().trimmed();
}

} // namespace test
