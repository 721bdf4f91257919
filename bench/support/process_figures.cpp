#include "bench/support/process_figures.h"

#include "tests/support/files.h"

#include <QDir>

namespace bench {
namespace {

/// The sum of the named fields of the processes' memory summaries.
double rollupMebibytes(const std::set<qint64>& processes, const QByteArrayList& fields) {
    double kibibytes = 0;
    for (const qint64 process : processes) {
        const QByteArrayList words =
            test::readFile(QString("/proc/%1/smaps_rollup").arg(process)).simplified().split(' ');
        for (const QByteArray& field : fields)
            kibibytes += words.value(words.indexOf(field) + 1).toDouble();
    }
    return kibibytes / 1024;
}

} // namespace

double proportionalMebibytes(const std::set<qint64>& processes) {
    return rollupMebibytes(processes, {"Pss:"});
}

double ownMebibytes(const std::set<qint64>& processes) {
    return rollupMebibytes(processes, {"Pss_Anon:", "Pss_Shmem:"});
}

int descriptorCount(const std::set<qint64>& processes) {
    int count = 0;
    for (const qint64 process : processes)
        count += static_cast<int>(QDir(QString("/proc/%1/fd").arg(process))
                                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                                      .size());
    return count;
}

} // namespace bench
