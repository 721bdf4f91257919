#pragma once

#include <QProcess>

namespace test {

/// A process that ends with this object, and with this process however that ends.
class ChildProcess : public QProcess {
public:
    ChildProcess() = default;
    /// Starts the program at once; throws when it cannot be started.
    explicit ChildProcess(const QString& program, const QStringList& arguments = {},
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    ~ChildProcess() override;

    /// Blocks for the next line of standard output; empty when none comes.
    QByteArray nextLine();

protected:
    void setupChildProcess() override;
};

} // namespace test
