#include "web/view/windows/agent_process_widget.h"

#include "base/global_config.h"
#include "base/log.h"
#include "base/qt_json.h"
#include "web/view/web_view_adapter.h"
#include "web/view/windows/float_web_browser.h"
#include "widgets/builders.h"
#include "widgets/ui_helper.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

using namespace std::chrono_literals;

namespace {

constexpr char kDefaultPage[] = "ai-agent-new/execute-window.html";
constexpr char kAgentChangedEvent[] = "varrow.agent.change";
constexpr char kAgentMessageEvent[] = "nodeserver.received.agent.message";

constexpr auto kFirstShowDelay = 500ms;
/// After this the window goes on as if its page had reported that it has loaded.
constexpr auto kLoadTimeout = 5s;

constexpr QSize kNormalSize{400, 600};
constexpr int kWidestNormal = 410;
constexpr QPoint kFromScreenCorner{440, 664};
constexpr QRect kGeometryWithoutScreen{1520, 0, 600, 1040};
constexpr int kExpandedMargin = 32;

constexpr QMargins kAroundPage{16, 38, 16, 22};
constexpr int kStripInset = 16;
constexpr int kStripHeight = 16;
constexpr int kButtonSide = 28;
/// From the strip's top right corner.
constexpr QPoint kButtonOffset{-40, 8};

constexpr char kFrameStyle[] =
    "QWidget#widget_bg_ { background: transparent; border-width: 48px; border-image: "
    "url(:/resource/images/nodeserver/agent_process_bg.svg) 128 128 128 128 stretch stretch; }";

QWidget* makeStripButton(QWidget* strip) {
    QLabel* const glyph = ui::glyphLabel("fullscreen_line", "#C8C8C8", kButtonSide / 2);
    QWidget* const button =
        ui::card("close_button_", "#1AFFFFFF", kButtonSide / 2, ui::row({}, {{glyph, 0, Qt::AlignCenter}}));
    button->setParent(strip);
    button->setFixedSize(kButtonSide, kButtonSide);
    button->hide();
    return button;
}

} // namespace

KVNAgentProcessWidget::KVNAgentProcessWidget(QWidget* parent, const QString& url)
    : cKVNFrameLessWnd(parent), dragStrip_(new QWidget(this)), stripButton_(makeStripButton(dragStrip_)),
      homePosition_(defaultGeometry().topLeft()) {
    setUpFrame();
    setUpDragStrip();

    const QString page = url.isEmpty() ? KVNGlobalConfig::instance()->getFullUrl(kDefaultPage) : url;
    browser_ = new KVNFloatWebBrowser(this, size().shrunkBy(kAroundPage), page);
    connect(browser_, &KVNFloatWebBrowser::sigWindowCommand, this, &KVNAgentProcessWidget::slotWebCommand);
    connect(&browser_->view(), &KVNWebViewAdapter::sigLoadEnd, this, [this] {
        // A later load is the page loaded again, as after its renderer died, and it knows nothing of the agent.
        if (pageLoads_++ > 0 && loaded_ && !agentId_.isEmpty())
            tellPageTheAgent();
    });
    browser_->installEventFilter(this);

    QTimer::singleShot(kFirstShowDelay, this, &KVNAgentProcessWidget::showFirst);
    QTimer::singleShot(kLoadTimeout, this, &KVNAgentProcessWidget::slotWebLoadEnd);
}

KVNAgentProcessWidget::~KVNAgentProcessWidget() {
    browser_->forceClose = true;
    browser_->close();
}

void KVNAgentProcessWidget::setUpFrame() {
    ui::makeTranslucent(this, Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Computer Use");
    setStyleSheet(kFrameStyle);
    setLayout(ui::column({}, {ui::named("widget_bg_", new QWidget)}));
    resize(kNormalSize);
}

void KVNAgentProcessWidget::setUpDragStrip() {
    dragStrip_->raise();
    stripButton_->installEventFilter(this);
    setTitleBar(dragStrip_);
    setIgnoreWidgets({stripButton_});
}

QRect KVNAgentProcessWidget::defaultGeometry() {
    const QScreen* const screen = QGuiApplication::primaryScreen();
    if (!screen)
        return kGeometryWithoutScreen;
    const QRect area = screen->availableGeometry();
    return {QPoint(area.x() + area.width(), area.height()) - kFromScreenCorner, kNormalSize};
}

void KVNAgentProcessWidget::showFirst() {
    if (!autoShow)
        return;
    place(defaultGeometry());
    show();
    raise();
}

void KVNAgentProcessWidget::hideAll() {
    hide();
    browser_->hide();
}

void KVNAgentProcessWidget::place(const QRect& geometry) {
    setFixedSize(geometry.size());
    move(geometry.topLeft());
    // The resize has laid the page out at the old position, and the move of a shown window may report back late.
    layOut();
}

void KVNAgentProcessWidget::expand() {
    place(screen()->availableGeometry() - ui::all(kExpandedMargin));
    LOG_INFO("[UI] agent pop up view expand to : ({},{})", width(), height());
}

void KVNAgentProcessWidget::layOut() {
    dragStrip_->setGeometry(kStripInset, kStripInset, width() - 2 * kStripInset, kStripHeight);
    stripButton_->move(QPoint(dragStrip_->width(), 0) + kButtonOffset);
    if (!browser_)
        return;
    if (std::exchange(pageGeometry_, geometry() - kAroundPage) != pageGeometry_)
        pageSentBack_ = false;
    browser_->setGeometry(pageGeometry_);
}

void KVNAgentProcessWidget::keepPageInPlace() {
    // The window manager answers moves late. The frame's late answers take the page back through earlier places,
    // and the answer to such a move can come after the page was sent to its right place, leaving it behind: Qt holds
    // the page to be where it last heard and does not send that place again. Sent once more, the right place is
    // answered last. Once until the page gets there, so that a window manager that keeps it elsewhere is not fought.
    if (pageGeometry_.isNull() || browser_->geometry() == pageGeometry_)
        pageSentBack_ = false;
    else if (!std::exchange(pageSentBack_, true))
        QTimer::singleShot(0, this, [this] { browser_->setGeometry(pageGeometry_); });
}

void KVNAgentProcessWidget::showEvent(QShowEvent*) {
    layOut();
    // Only after the frame is on the screen, or the frame would come to lie over the page.
    QTimer::singleShot(0, this, [this] { browser_->setVisible(isVisible()); });
}

void KVNAgentProcessWidget::moveEvent(QMoveEvent*) {
    layOut();
}

void KVNAgentProcessWidget::resizeEvent(QResizeEvent*) {
    layOut();
}

void KVNAgentProcessWidget::closeEvent(QCloseEvent*) {
    if (!std::exchange(closed_, true))
        emit sigWindowClosed();
}

bool KVNAgentProcessWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == browser_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        keepPageInPlace();
    if (watched != stripButton_ || event->type() != QEvent::MouseButtonRelease)
        return cKVNFrameLessWnd::eventFilter(watched, event);
    close();
    return true;
}

void KVNAgentProcessWidget::notifyAgentChange(const QString& agentId) {
    agentId_ = agentId;
    if (!loaded_)
        return;
    tellPageTheAgent();
    KVNUIHelper::bringToFront(this);
}

void KVNAgentProcessWidget::tellPageTheAgent() {
    browser_->view().executeJSEvent(kAgentChangedEvent, compactJson({{"agent_id", agentId_}}).toStdString());
}

void KVNAgentProcessWidget::slotReceivedNewMsg(const QString& msg) {
    if (loaded_)
        deliver(msg);
    else
        pendingMessages_ << msg;
}

void KVNAgentProcessWidget::deliver(const QString& message) {
    browser_->view().executeJSEvent(kAgentMessageEvent, message.toStdString());
}

void KVNAgentProcessWidget::slotShouldCloseWindow() {
    close();
}

void KVNAgentProcessWidget::slotActivateAgentWindow() {
    LOG_INFO("[UI] activating agent pop up web view");
    KVNUIHelper::bringToFront(this);
    stripButton_->show();
}

void KVNAgentProcessWidget::slotWebLoadEnd() {
    LOG_INFO("[UI] web view load end: {}", loaded_);
    if (std::exchange(loaded_, true))
        return;
    move(homePosition_);
    if (agentId_.isEmpty())
        hideAll();
    else
        notifyAgentChange(agentId_);
    for (const QString& message : std::exchange(pendingMessages_, {}))
        deliver(message);
}

void KVNAgentProcessWidget::slotWebCommand(const QString& method) {
    const bool isExpanded = width() > kWidestNormal;
    if (isWindowCommand(method, "restoreWindow") && isExpanded)
        place({homePosition_, kNormalSize});
    else if (isWindowCommand(method, "expandWindow") && !isExpanded)
        expand();
    else if (isWindowCommand(method, "closeWindow"))
        hideAll();
    else if (isWindowCommand(method, "webLoaded"))
        slotWebLoadEnd();
}
