#include "app/tools_launcher.h"

#include "base/app_msg.h"
#include "base/log.h"
#include "base/single_app.h"
#include "os/detached_start.h"
#include "os/processes.h"

#include <QCoreApplication>

namespace {

QString channelName() {
    return QString(SingleApp::kServerName) + "-tools";
}

} // namespace

ToolsLauncher::ToolsLauncher() {
    // The tools process tries to connect only once.
    connect(AppMsgHelper::instance(), &AppMsgHelper::listening, this, &ToolsLauncher::startProcess);
    AppMsgHelper::instance()->start(channelName());
}

// On the GUI thread, which is also the one that changes the environment for the browser's start. The start copies
// nothing of this process's memory, and the new process runs nothing of ours before the program, so this takes
// well under a millisecond and cannot be held up by a lock that another thread holds. Nor is there a start left
// under way for the quit to wait for.
void ToolsLauncher::startProcess() {
    if (started_)
        return;
    started_ = true;
    const std::optional<qint64> id =
        os::startDetached(QCoreApplication::applicationFilePath(), {kSwitch, channelName()});
    processId_ = id.value_or(0);
    LOG_INFO("start kvn-tool sub process {:d}", id.has_value());
}

void ToolsLauncher::stop() {
    // If the process has ended, its id may be another program's by now.
    if (processId_ > 0 && os::executableName(processId_) == os::executableName(QCoreApplication::applicationPid()))
        os::killTree(processId_);
    AppMsgHelper::instance()->exit(0);
    AppMsgHelper::instance()->wait();
}
