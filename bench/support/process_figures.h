#pragma once

#include <QtGlobal>

#include <set>

namespace bench {

/// Proportional set size in MiB, which counts a shared page once among those who share it.
double proportionalMebibytes(const std::set<qint64>& processes);

/// The file descriptors that the processes hold open.
int descriptorCount(const std::set<qint64>& processes);

} // namespace bench
