#pragma once

#include <QStringList>

#include <string>
#include <vector>

/// Whether the process is the ancestor or descends from it.
bool getParentProcessId(qint64 processId, qint64 ancestorId);

/// Sorts the other processes with one of these executable names into this process's descendants and the rest.
bool findProcessesByName(const QStringList& names, std::vector<qint64>& children, std::vector<qint64>& others);

bool killProcessTrees(const std::vector<qint64>& processIds);

/// Such as "Debian GNU/Linux 12 (bookworm)".
std::string osVersionName();
