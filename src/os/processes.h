#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace os {

struct Process {
    qint64 id = 0;
    qint64 parentId = 0;
};

/// Every process that can be seen; nothing when the list cannot be read.
std::optional<std::vector<Process>> listProcesses();

/// 0 when the process has no parent or is gone.
qint64 parentOf(qint64 processId);

/// The file name of the process's executable; empty when it may not be read.
QString executableName(qint64 processId);

/// Kills the process and all its descendants, without waiting for them.
void killTree(qint64 processId);

} // namespace os
