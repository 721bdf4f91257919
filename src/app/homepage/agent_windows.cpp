#include "app/homepage/agent_windows.h"

#include "base/global_config.h"
#include "web/view/windows/agent_process_widget.h"
#include "widgets/agent_dock_widget.h"

#include <QScreen>

using namespace std::chrono_literals;

namespace {

constexpr char kAgentPage[] = "ai-agent-new/share.html#/varrow-small-window/";
// The second browser waits until the main page has settled.
constexpr auto kAgentWindowDelay = 1s;
constexpr int kGapToDock = 10;
constexpr int kDropBelowDock = 14;

} // namespace

AgentWindows::AgentWindows(const QWidget* mainWindow)
    : mainWindow_(mainWindow), dock_(std::make_unique<KVNAgentDockWidget>(nullptr)) {
    // The dock is ours to delete, also after the window manager has closed it.
    dock_->setAttribute(Qt::WA_DeleteOnClose, false);
    placeDock();
    connect(dock_.get(), &KVNAgentDockWidget::sigAgentClicked, this, &AgentWindows::onAgentClicked);
    QTimer::singleShot(kAgentWindowDelay, this, &AgentWindows::ensureAgentWindow);
}

AgentWindows::~AgentWindows() {
    if (agentWindow_)
        agentWindow_->slotShouldCloseWindow();
}

void AgentWindows::placeDock() {
    dock_->updateDockGeometry();
}

void AgentWindows::reloadDock() {
    dock_->refreshAgents();
    placeDock();
}

void AgentWindows::ensureAgentWindow() {
    agentWindow_ = new KVNAgentProcessWidget(nullptr, KVNGlobalConfig::instance()->getFullUrl(kAgentPage));
    agentWindow_->autoShow = false;
    // Closing deletes it, and the dock's buttons would be dead without a successor.
    connect(agentWindow_.data(), &KVNAgentProcessWidget::sigWindowClosed, this, [this] {
        pendingAgentId_.clear();
        QTimer::singleShot(kAgentWindowDelay, this, &AgentWindows::ensureAgentWindow);
    });
    const QSize size = agentWindow_->size();
    const QPoint corner(dock_->x() - size.width() - kGapToDock,
                        std::max(dock_->geometry().bottom() + kDropBelowDock - size.height(),
                                 mainWindow_->screen()->availableGeometry().top()));
    agentWindow_->setFixedSize(size);
    agentWindow_->setHomePosition(corner.x(), corner.y());
    agentWindow_->move(corner);
    agentWindow_->hideAll();
    if (!pendingAgentId_.isEmpty())
        agentWindow_->notifyAgentChange(pendingAgentId_);
}

void AgentWindows::onAgentClicked(const QString& agentId) {
    if (agentWindow_)
        agentWindow_->notifyAgentChange(agentId);
    else
        pendingAgentId_ = agentId;
}
