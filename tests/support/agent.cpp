#include "tests/support/agent.h"

#include "base/global_config.h"
#include "os/processes.h"
#include "tests/support/files.h"

#include <QDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>

namespace test {
namespace {

/// Shared by every test run on the machine, whatever its build or home.
constexpr char kAgentPortsLock[] = "/tmp/tessaline-agent-ports.lock";
constexpr mode_t kLockMode = 0644;

/// Every user's runs share it. An existing file is opened without O_CREAT, which Debian refuses on another user's file
/// in a sticky folder such as /tmp even where nothing is created (fs.protected_regular), and the umask of the run that
/// creates it must not keep other users from opening it.
int openAgentPortsLock() {
    int descriptor = ::open(kAgentPortsLock, O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, kLockMode);
    if (descriptor >= 0)
        ::fchmod(descriptor, kLockMode);
    else if (errno == EEXIST)
        descriptor = ::open(kAgentPortsLock, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw std::runtime_error(std::string("cannot open ") + kAgentPortsLock + ": " + std::strerror(errno));
    return descriptor;
}

/// The agent's ports are the machine's, not one run's: the resource lock of a run keeps its own tests from meeting
/// there, and this keeps them from another run's, which may hold all of them on purpose. It lasts as long as the
/// process, so that not even a crash leaves it taken, and the children do not inherit it.
void takeAgentPorts() {
    static const int lock = [] {
        const int descriptor = openAgentPortsLock();
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            std::fprintf(stderr, "Waiting for another test run to leave the agent's ports\n");
            if (::flock(descriptor, LOCK_EX) != 0)
                throw std::runtime_error(std::string("cannot lock ") + kAgentPortsLock);
        }
        return descriptor;
    }();
    static_cast<void>(lock);
}

QByteArray readAgentFile(const QString& name) {
    return readFile(KVNGlobalConfig::instance()->nodeDataDir() + '/' + name);
}

} // namespace

void installAgent(const QString& programFolder) {
    takeAgentPorts();
    const QDir folder(programFolder.isEmpty() ? KVNGlobalConfig::appDirPath() : programFolder);
    folder.mkpath("node-server");
    for (const char* name : {"node-server/node", "node-server/dist"})
        QFile::link(builtPath(name), folder.filePath(name));
}

QStringList agentInbox() {
    return QString(readAgentFile("received.log")).split('\n', Qt::SkipEmptyParts);
}

qint64 agentPid() {
    return readAgentFile("agent.pid").toLongLong();
}

bool isAlive(qint64 processId) {
    return !os::executableName(processId).isEmpty();
}

} // namespace test
