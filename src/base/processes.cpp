#include "base/processes.h"

#include "os/processes.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <set>

bool getParentProcessId(qint64 processId, qint64 ancestorId) {
    // Ids are reused, so parents read one after the other can form a cycle.
    for (std::set<qint64> seen; processId > 0 && seen.insert(processId).second; processId = os::parentOf(processId)) {
        if (processId == ancestorId)
            return true;
    }
    return false;
}

bool findProcessesByName(const QStringList& names, std::vector<qint64>& children, std::vector<qint64>& others) {
    const auto processes = os::listProcesses();
    if (!processes)
        return false;
    const qint64 self = QCoreApplication::applicationPid();
    for (const os::Process& process : *processes) {
        if (process.id != self && names.contains(os::executableName(process.id)))
            (getParentProcessId(process.id, self) ? children : others).push_back(process.id);
    }
    return true;
}

bool killProcessTrees(const std::vector<qint64>& processIds) {
    for (const qint64 id : processIds)
        os::killTree(id);
    return true;
}

std::string osVersionName() {
    return QSysInfo::prettyProductName().toStdString();
}
