#include "tests/support/agent.h"

#include "base/global_config.h"
#include "os/processes.h"
#include "tests/support/files.h"

#include <QDir>

namespace test {
namespace {

QByteArray readAgentFile(const QString& name) {
    return readFile(KVNGlobalConfig::instance()->nodeDataDir() + '/' + name);
}

} // namespace

void installAgent(const QString& programFolder) {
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
