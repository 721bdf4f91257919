#include "os/processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <csignal>

namespace os {

std::optional<std::vector<Process>> listProcesses() {
    const QStringList entries = QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs);
    if (entries.isEmpty())
        return std::nullopt;
    std::vector<Process> processes;
    for (const QString& entry : entries)
        processes.push_back({entry.toLongLong(), parentOf(entry.toLongLong())});
    return processes;
}

qint64 parentOf(qint64 processId) {
    QFile file(QString("/proc/%1/stat").arg(processId));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state parent ...", where the name may hold blanks and parentheses.
    const QByteArray line = file.readAll();
    return line.mid(line.lastIndexOf(')')).split(' ').value(2).toLongLong();
}

QString executableName(qint64 processId) {
    return QFileInfo(QFile::symLinkTarget(QString("/proc/%1/exe").arg(processId))).fileName();
}

void killTree(qint64 processId) {
    // To kill(), 0 and negative numbers mean whole process groups.
    if (processId <= 0)
        return;
    const std::vector<Process> processes = listProcesses().value_or(std::vector<Process>());
    std::vector<qint64> tree{processId};
    for (size_t next = 0; next < tree.size(); ++next) {
        for (const Process& process : processes) {
            if (process.parentId == tree[next] && std::ranges::count(tree, process.id) == 0)
                tree.push_back(process.id);
        }
    }
    for (const qint64 id : tree)
        ::kill(static_cast<pid_t>(id), SIGKILL);
}

} // namespace os
