#pragma once

#include "os/tied_process.h"

namespace test {

/// A process that ends with this object, and with this process however that ends.
class ChildProcess : public os::TiedProcess {
public:
    /// Its standard error goes to this process's own, so that nothing it reports, a sanitizer's findings included, is
    /// lost; a test that reads it chooses another channel mode before it starts the program.
    ChildProcess();
    /// Starts the program at once; throws when it cannot be started.
    explicit ChildProcess(const QString& program, const QStringList& arguments = {},
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    ~ChildProcess() override;

    /// Blocks for the next line of standard output; empty when none comes.
    QByteArray nextLine();
};

} // namespace test
