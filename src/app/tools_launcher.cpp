#include "app/tools_launcher.h"

#include "base/app_msg.h"
#include "base/log.h"
#include "base/single_app.h"
#include "os/processes.h"

#include <QCoreApplication>
#include <QProcess>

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

ToolsLauncher::~ToolsLauncher() {
    waitForStart();
}

void ToolsLauncher::startProcess() {
    if (starter_.joinable())
        return;
    starter_ = std::thread([this, program = QCoreApplication::applicationFilePath(), channel = channelName()] {
        qint64 id = 0;
        const bool started = QProcess::startDetached(program, {kSwitch, channel}, {}, &id);
        processId_ = id;
        LOG_INFO("start kvn-tool sub process {:d}", started);
    });
}

void ToolsLauncher::waitForStart() {
    if (starter_.joinable())
        starter_.join();
}

void ToolsLauncher::stop() {
    waitForStart();
    // If the process has ended, its id may be another program's by now.
    if (processId_ > 0 && os::executableName(processId_) == os::executableName(QCoreApplication::applicationPid()))
        os::killTree(processId_);
    AppMsgHelper::instance()->exit(0);
    AppMsgHelper::instance()->wait();
}
