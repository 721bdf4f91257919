#include "app/homepage/main_window.h"

#include "agent/push_loop.h"
#include "app/homepage/account_bar.h"
#include "app/homepage/agent_windows.h"
#include "app/homepage/local_cleanup.h"
#include "app/homepage/message_box_sync.h"
#include "app/homepage/settings_presenter.h"
#include "app/homepage/splash_screen.h"
#include "app/login/login_manager.h"
#include "app/tray/system_tray_helper.h"
#include "base/global_config.h"
#include "base/log.h"
#include "updates/update_presenter.h"
#include "web/bridge/js_process_manager.h"
#include "web/view/cef_view.h"
#include "widgets/browser_titlebar.h"
#include "widgets/builders.h"
#include "widgets/system_toast_window.h"
#include "widgets/theme.h"
#include "widgets/ui_helper.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QScreen>
#include <QThreadPool>

using namespace std::chrono_literals;

namespace {

constexpr int kMargin = 2;
constexpr QRgb kBackground = 0xFFF6F8FD;

constexpr auto kSizeSettleDelay = 500ms;
constexpr auto kScreenChangeSettleDelay = 2000ms;
constexpr auto kActivateStateDelay = 300ms;
constexpr auto kMenuCloseDelay = 100ms;
constexpr auto kCleanUpDelay = 60s;
constexpr int kFlashDurationMs = 5 * 500;

constexpr char kTrayMenuStyle[] = "QMenu {background: white;color: black;}"
                                  "QMenu::item:selected {color: black;background-color: #F3F3F3;}"
                                  "QMenu::separator {   height: 1px;   margin: 4px 8px;   background: #EEEEEE;}";

QStringList loginCookieNames() {
    QStringList names;
    for (const auto& [name, value] : LoginManager::instance()->getCookies())
        names << QString::fromStdString(name);
    return names;
}

void openLogDir() {
    KVNUIHelper::openLocalPath(KVNGlobalConfig::instance()->logPath());
    LOG_INFO("[UI] user click to open log path...");
}

} // namespace

MainWindowV2::MainWindowV2(QWidget* parent)
    : MainWindowBase(parent),
      defaultSize_(kPreferredSize.boundedTo(QGuiApplication::primaryScreen()->availableSize())) {
    LOG_INFO("[UI] Main window is constructing .....");
    KVNSystemToastWindow::setToastEnabled(false);

    resize(defaultSize_);
    setNormalSize(defaultSize_);
    KVNUIHelper::moveToPrimaryScreenCenter(this);
    const auto restoreSize = [this] {
        if (!isMaximized())
            resize(defaultSize_);
    };
    QTimer::singleShot(kSizeSettleDelay, this, restoreSize);
    connect(this, &MainWindowV2::Sig_NeedResize, this, [this, restoreSize](emResizeEnv env) {
        LOG_DEBUG("Emit sig_NeedResize env: {}", static_cast<int>(env));
        QTimer::singleShot(kScreenChangeSettleDelay, this, restoreSize);
    });

    activateStateTimer_.setSingleShot(true);
    activateStateTimer_.setInterval(kActivateStateDelay);
    connect(&activateStateTimer_, &QTimer::timeout, this, &MainWindowV2::SendMainWindowActivateState);

    showSplash();
}

MainWindowV2::~MainWindowV2() {
    SystemTrayHelper::instance()->uninstallSystemTray(this);
}

void MainWindowV2::showSplash() {
    splash_ = new KVNSplashScreen(this);
    connect(splash_, &KVNSplashScreen::sigHasShown, this, &MainWindowV2::slotAfterSplashShow);
    connect(splash_, &KVNSplashScreen::sigPlayEnd, this, &MainWindowV2::onSplashClosed);
    splash_->setGeometry({pos(), defaultSize_});
    splash_->setWindowModality(Qt::ApplicationModal);
    splash_->show();
}

void MainWindowV2::slotAfterSplashShow() {
    if (webView_)
        return;
    LOG_INFO("[UI] init main window.....");
    LOG_DEBUG("cookie: {}", loginCookieNames().join(", "));
    setWindowTitle(KVNGlobalConfig::instance()->app().name);
    setStyleSheet("background-color: " + QColor(kBackground).name() + ';');

    initTitleBar();
    initWebView();
    setLayout(ui::column({.margins = ui::all(kMargin), .spacing = 1}, {titleBar_, {webView_, 1}}));
    setMinimumSize(defaultSize_);
    initTrayMenu();
    updates_ = new UpdatePresenter(this);
    initAccountBar();

    if (!LoginManager::instance()->isAutoLoginPending())
        initAfterLogin();
    show();
}

void MainWindowV2::initTitleBar() {
    titleBar_ = new KVNBrowserTitlebar(this, true);
    titleBar_->setMessageBoxEntryVisible(true);
    titleBar_->setMyAreaVisible(true);
    titleBar_->setQuotaAreaVisible(true);
    setTitleBar(titleBar_);
    setIgnoreWidgets({titleBar_->quotaArea(), titleBar_->userGuideButton(), titleBar_->messageBoxEntry(),
                      titleBar_->myArea(), titleBar_->minimizeButton(), titleBar_->maximizeButton(),
                      titleBar_->closeButton()});
    for (QWidget* button : {titleBar_->minimizeButton(), titleBar_->maximizeButton(), titleBar_->closeButton()})
        button->installEventFilter(this);
}

void MainWindowV2::initWebView() {
    webView_ = KVNCefView::create(this);
    webView_->setBackgroundColor(kBackground);
    webView_->setBrowserSize(kPreferredSize.shrunkBy(ui::all(kMargin)) - QSize(0, titleBar_->height()));
    connect(webView_, &KVNWebViewAdapter::sigWindowCommand, this, &MainWindowV2::slotWebCommand);
    webView_->init();
}

void MainWindowV2::initAccountBar() {
    account_ = new AccountBar(this, titleBar_, updates_);
    connect(webView_, &KVNWebViewAdapter::sigOnFocusIn, account_, &AccountBar::slotWebViewFocusIn);
    connect(titleBar_->userGuideButton(), &QPushButton::clicked, this,
            [this] { webView_->executeJSEvent("system.ui.openuserguid", "{}"); });
}

void MainWindowV2::initTrayMenu() {
    auto* menu = new QMenu;
    menu->setStyleSheet(kTrayMenuStyle);
    menu->addAction(tr("打开主界面"), this, [this] {
        LOG_INFO("[UI] user click to show main view...");
        slotShowMainView();
    });
    menu->addSeparator();
    menu->addAction(tr("打开日志目录"), this, openLogDir);
    menu->addSeparator();
    menu->addAction(tr("退出"), this, [this] {
        LOG_INFO("[UI] 退出, 用户点击托盘退出按钮");
        QTimer::singleShot(kMenuCloseDelay, this, &MainWindowV2::slotQuitApp);
    });

    SystemTrayHelper* tray = SystemTrayHelper::instance();
    tray->installSystemTray(this, QIcon(ui::kLogo), menu, KVNGlobalConfig::instance()->app().name);
    connect(tray, &SystemTrayHelper::sigIconClicked, this, &MainWindowV2::slotShowMainView);
    connect(tray, &SystemTrayHelper::signalFlash, this, &MainWindowV2::slotFlash);
}

void MainWindowV2::initAfterLogin() {
    startMessageBox();
    if (splash_)
        splash_->restartProgress();
    account_->refresh();
    getSideBarMenuInfo();

    auto* pushLoop = new PushLoop(this);
    connect(this, &MainWindowV2::sigUserLogout, pushLoop, &PushLoop::stop);
    QTimer::singleShot(kCleanUpDelay, this, [] { QThreadPool::globalInstance()->start([] { cleanLocalFiles(); }); });
}

void MainWindowV2::showSettingsLater() {
    QTimer::singleShot(0, account_->settings(), &SettingsPresenter::openSettingsWindow);
}

void MainWindowV2::checkUserGuide() {
    account_->requestUserGuideConfig();
}

void MainWindowV2::setSplashTip(const QString& tip, bool percentVisible) {
    if (!splash_)
        return;
    splash_->setTipText(tip);
    splash_->setPercentVisible(percentVisible);
}

void MainWindowV2::onSplashClosed() {
    LOG_INFO("[UI] splash window closed .....");
    splash_.clear();
    if (quitting_)
        return;
    updates_->onSplashClosed();
    agentWindows_ = std::make_unique<AgentWindows>(this);
    KVNUIHelper::bringToFront(this);
    KVNUIHelper::moveToPrimaryScreenCenter(this);
}

void MainWindowV2::closeAndQuit() {
    quitting_ = true;
    // Being modal, it would block the login window for as long as this window waits to be deleted.
    if (splash_)
        splash_->close();
    agentWindows_.reset();
    close();
}

void MainWindowV2::slotQuitApp() {
    LoginManager::instance()->onQuitApp(false);
}

void MainWindowV2::slotShowMainView() {
    if (!quitting_)
        KVNUIHelper::bringToFront(this);
}

// An alert ends when its time is up or the window is activated; Qt has no call that ends it sooner.
void MainWindowV2::slotFlash(bool flash) {
    if (flash)
        QApplication::alert(this, kFlashDurationMs);
}

void MainWindowV2::slotImTab(bool imTab) {
    isImTab_ = imTab;
    activateStateTimer_.start();
}

void MainWindowV2::SendMainWindowActivateState() {
    LOG_DEBUG("SendMainWindowActivateState() is_im_tab:{:d}, is_active_app{:d}, isminimized: {:d}", isImTab_,
              isActiveApp_, isMinimized());
    isActiveApp_ = isActiveApp_ && !isMinimized();
    KVNJSProcessManager::instance()->NotifyMainWindowStatusChanged(this, isImTab_ && isActiveApp_);
}

bool MainWindowV2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease)
        return MainWindowBase::eventFilter(watched, event);
    if (watched == titleBar_->closeButton())
        close();
    else if (watched == titleBar_->minimizeButton())
        showMinimized();
    else if (watched == titleBar_->maximizeButton())
        isMaximized() ? showNormal() : showMaximized();
    else
        return MainWindowBase::eventFilter(watched, event);
    return true;
}

void MainWindowV2::changeEvent(QEvent* event) {
    MainWindowBase::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Whoever brings the window up means to use its page, and the window would otherwise give the keys to nobody.
    if (isActiveWindow() && !focusWidget() && webView_)
        webView_->setFocus(true);
    if (isActiveApp_ != isActiveWindow()) {
        isActiveApp_ = isActiveWindow();
        activateStateTimer_.start();
    }
}

void MainWindowV2::closeEvent(QCloseEvent* event) {
    KVNSystemToastWindow::setToastEnabled(false);
    event->setAccepted(quitting_);
    if (!quitting_)
        hide();
}

void MainWindowV2::moveEvent(QMoveEvent* event) {
    MainWindowBase::moveEvent(event);
    if (splash_) {
        LOG_DEBUG("[ui] main pos: ({}, {})", x(), y());
        splash_->move(pos());
    }
}

void MainWindowV2::resizeEvent(QResizeEvent* event) {
    MainWindowBase::resizeEvent(event);
    onSizeChanging(width(), height());
    if (splash_)
        splash_->move(pos());
    if (agentWindows_)
        agentWindows_->placeDock();
}

void MainWindowV2::onSizeChanging(int, int) {
    if (webView_)
        webView_->updateBrowserSize();
}
