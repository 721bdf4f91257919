#pragma once

#include <QProcess>

namespace os {

/// A child that the kernel kills when the thread that started it ends, be it by a crash or a signal.
class TiedProcess : public QProcess {
public:
    using QProcess::QProcess;

protected:
    void setupChildProcess() override;
};

} // namespace os
