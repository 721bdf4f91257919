#pragma once

#include <QObject>

/// Opens the tools channel, and starts the process at its other end: a second copy of this program.
class ToolsLauncher : public QObject {
public:
    static constexpr char kSwitch[] = "--kvn-tools";

    ToolsLauncher();

    /// Closes the channel and ends the process. Waits for nothing but the channel's thread.
    void stop();

private:
    void startProcess();

    bool started_ = false;
    /// A child of this process until it ends; 0 while none was started.
    qint64 processId_ = 0;
};
