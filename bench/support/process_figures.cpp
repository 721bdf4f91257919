#include "bench/support/process_figures.h"

#include "tests/support/files.h"

#include <QDir>

namespace bench {

double proportionalMebibytes(const std::set<qint64>& processes) {
    double kibibytes = 0;
    for (const qint64 process : processes) {
        const QByteArrayList words =
            test::readFile(QString("/proc/%1/smaps_rollup").arg(process)).simplified().split(' ');
        kibibytes += words.value(words.indexOf("Pss:") + 1).toDouble();
    }
    return kibibytes / 1024;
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
