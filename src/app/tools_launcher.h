#pragma once

#include <QObject>

#include <atomic>
#include <thread>

/// Opens the tools channel, and starts the process at its other end: a second copy of this program.
class ToolsLauncher : public QObject {
public:
    static constexpr char kSwitch[] = "--kvn-tools";

    ToolsLauncher();
    ~ToolsLauncher() override;

    /// Closes the channel and ends the process.
    void stop();

private:
    void startProcess();
    void waitForStart();

    /// Copying this process's memory map for the new one held up the first paint of the login window.
    std::thread starter_;
    /// The process is detached, and so is not found among this one's children.
    std::atomic<qint64> processId_ = 0;
};
