#pragma once

#include <QtGlobal>

#include <set>

namespace bench {

/// Proportional set size in MiB, which counts a shared page once among those who share it.
double proportionalMebibytes(const std::set<qint64>& processes);

/// The part of the proportional set size that is the processes' own making: their heaps, stacks and shared memory,
/// without the pages of mapped files. A file's pages count shared among every process on the machine that maps
/// it, so their share rises and falls as other programs that use the same libraries come and go.
double ownMebibytes(const std::set<qint64>& processes);

/// The file descriptors that the processes hold open.
int descriptorCount(const std::set<qint64>& processes);

} // namespace bench
