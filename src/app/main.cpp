// One executable in two roles: the client, and the tools process that the client starts for screenshots.

#include "agent/node_server_mgr.h"
#include "app/homepage/main_window.h"
#include "app/login/login_manager.h"
#include "app/startup.h"
#include "app/tools_launcher.h"
#include "base/global_config.h"
#include "base/log.h"
#include "base/processes.h"
#include "base/single_app.h"
#include "base/system_wake_helper.h"
#include "os/allocator.h"
#include "os/detached_start.h"
#include "os/fonts.h"
#include "os/keep_awake.h"
#include "os/locale.h"
#include "os/quit_signals.h"
#include "screenshot/tools_process.h"
#include "store/database/database_manager.h"
#include "web/bridge/web_view_helper.h"

#include <QApplication>
#include <QDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <unistd.h>

namespace {

constexpr char kDebugLogSwitch[] = "--open-debug-log";
constexpr int kPoolThreads = 30;
constexpr int kFreePagesMs = 30 * 1000;

bool beginsWithSwitch(int argc, char** argv, const char* name) {
    return argc > 1 && qstricmp(argv[1], name) == 0;
}

/// Runs no destructor: the singletons, and the browser, have threads that are still at work.
[[noreturn]] void endProcess(int status) {
    LogHolder::instance()->flush();
    ::_exit(status);
}

/// What the signed-in client needs and the login window does not.
void prepareForSignIn() {
    // The browser's start changes the environment, which the font configuration's reading must not meet.
    os::waitForFontConfiguration();
    if (!KVNWebViewHelper::start()) {
        LOG_ERROR("the embedded browser cannot start");
        endProcess(EXIT_FAILURE);
    }
    platformStartup();
}

void startWindows() {
    LoginManager* login = LoginManager::instance();
    login->setMainWindowFactory([] { return new MainWindowV2; });
    login->setPreparation(prepareForSignIn);
    login->start();
    QObject::connect(SingleApp::instance(), &SingleApp::newInstanceCreated, login, &LoginManager::activateWindow);
}

void killCopiesStartedHere() {
    std::vector<qint64> children;
    std::vector<qint64> others;
    if (findProcessesByName({QFileInfo(QCoreApplication::applicationFilePath()).fileName()}, children, others))
        killProcessTrees(children);
}

[[noreturn]] void runClient() {
    QApplication::setQuitOnLastWindowClosed(false);
    QThreadPool::globalInstance()->setMaxThreadCount(kPoolThreads);
    installTranslations();
    startLogging(QApplication::arguments().contains(kDebugLogSwitch));
    openSettings();

    ToolsLauncher tools;
    // On the GUI thread, a long stall would pass for sleep.
    QThread wakeThread;
    SystemWakeHelper::instance()->moveToThread(&wakeThread);
    wakeThread.start();
    KVNNodeServerMgr::instance();

    applyLook();
    os::keepAwake();
    // A desktop session ends its programs with a signal at logout and shutdown: that is a quit like the tray's.
    const os::QuitSignals quitSignals;
    QObject::connect(&quitSignals, &os::QuitSignals::received, [](int number) {
        LOG_WARN("[Login] quit on signal {}", number);
        LoginManager::instance()->onQuitApp(false);
    });
    startWindows();
    // What bursts of work free stays resident otherwise. A pass took 0.2 to 1 ms in a busy client.
    QTimer freePages;
    QObject::connect(&freePages, &QTimer::timeout, &os::returnFreePages);
    freePages.start(kFreePagesMs);
    const int status = QApplication::exec();

    LOG_INFO("退出 {} begin", __func__);
    tools.stop();
    wakeThread.quit();
    KVNNodeServerMgr::instance()->quitApp();
    killCopiesStartedHere();
    // What the databases still hold in their logs would otherwise wait for their next open.
    KVNPlatform::KVNDatabaseManager::GetInstance().CheckpointAll();
    LOG_INFO("退出 {} end", __func__);

    // Last, so that none of the above meets the new process or its sockets. The start cannot be held up by a lock
    // that one of this process's threads held, which a copy of this process could wait on for good.
    // This process ends either way; the log says why no client came back.
    if (const auto arguments = LoginManager::instance()->restartArguments()) {
        if (!os::startDetached(QCoreApplication::applicationFilePath(), *arguments))
            LOG_ERROR("[Login] the restart did not start");
    }
    endProcess(status);
}

} // namespace

int main(int argc, char** argv) {
    os::keepLargeBlocksMapped();
    // First, in both roles: once other threads have allocated, it comes too late.
    os::shareArenas();
    os::useUtf8CharacterType();
    if (beginsWithSwitch(argc, argv, ToolsLauncher::kSwitch))
        return runToolsProcess(argc, argv);
    const bool cleanCache = beginsWithSwitch(argc, argv, LoginManager::kCleanCacheSwitch);

    // The login window's first font needs it, and on the GUI thread it held that window up by some 12 ms; meanwhile
    // this thread is busy with the application object.
    os::readFontConfigurationInBackground();
    prepareApplication();
    const QApplication application(argc, argv);
    const KVNGlobalConfig& config = *KVNGlobalConfig::instance();
    if (cleanCache)
        QDir(config.browserCachePath(false)).removeRecursively();
    if (const int status = KVNWebViewHelper::init(); status != KVNWebViewHelper::kCarryOn)
        endProcess(status);
    runClient();
}
