#pragma once

#include <QObject>

/// Opens the tools channel, and starts the process at its other end: a second copy of this program.
class ToolsLauncher : public QObject {
public:
    static constexpr char kSwitch[] = "--kvn-tools";

    ToolsLauncher();

    /// Closes the channel and ends the process.
    void stop();

private:
    void startProcess();

    /// The process is detached, and so is not found among this one's children.
    qint64 processId_ = 0;
};
