#include "widgets/agent_dock_widget.h"

#include "base/log.h"
#include "net/http/api_request.h"
#include "widgets/builders.h"
#include "widgets/remote_picture.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace {

constexpr char kAgentListApi[] = "rivivi-cgw/ai-plaza-hub/client/assistant/page";
constexpr int kSlotSide = 40;
constexpr int kIconSide = 32;
constexpr int kSlotGap = 10;
constexpr int kDragThreshold = 5;
/// From the corner in which the dock sits.
constexpr QPoint kCornerGap(24, 40);

} // namespace

KVNAgentDockWidget::KVNAgentDockWidget(QWidget* parent) : QWidget(parent), drag_(this, kDragThreshold) {
    ui::makeTranslucent(this, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_DeleteOnClose);
    // The dock is never the active window.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setupUi();
    refreshAgents();
    show();
}

void KVNAgentDockWidget::setupUi() {
    QVBoxLayout* buttons = ui::column({.spacing = kSlotGap});
    buttons->setSizeConstraint(QLayout::SetNoConstraint);
    for (size_t i = 0; i < kMaxDockAgents; ++i) {
        QLabel* icon = ui::named(QString("agent_icon_%1").arg(i), ui::pictureLabel({}, {kIconSide, kIconSide}));
        icon->setStyleSheet(ui::cardStyle(icon->objectName(), "#F3F3F3", kIconSide / 2));
        iconLabels_.push_back(icon);
        QWidget* slot =
            ui::card("agent_slot", ui::color::kWhite, kSlotSide / 2, ui::row({}, {{icon, 0, Qt::AlignCenter}}));
        slot->setFixedSize(kSlotSide, kSlotSide);
        buttons->addWidget(slot);
    }
    setLayout(buttons);
}

void KVNAgentDockWidget::refreshAgents() {
    setAgents(loadLocalAgents());
    auto* request = new KVNCommonApiRequest(kAgentListApi, this);
    request->start(this,
                   [this, serial = ++requestSerial_](bool succeed, const QString& error, const QJsonObject& answer) {
                       if (serial != requestSerial_)
                           return;
                       if (!succeed) {
                           LOG_WARN("[agent dock] assistant/page failed: {}", error);
                           return;
                       }
                       setAgents(confirmedAgents(agents_, answer));
                       downloadAvatars();
                   });
}

void KVNAgentDockWidget::setAgents(std::vector<AgentDockEntry> agents) {
    agents_ = std::move(agents);
    refreshButtons();
    updateDockGeometry();
}

void KVNAgentDockWidget::refreshButtons() {
    for (size_t i = 0; i < iconLabels_.size(); ++i) {
        iconLabels_[i]->parentWidget()->setVisible(i < agents_.size());
        if (i < agents_.size()) {
            iconLabels_[i]->setPixmap(QPixmap(agents_[i].iconPath));
            iconLabels_[i]->setToolTip(agents_[i].name);
        }
    }
}

void KVNAgentDockWidget::downloadAvatars() {
    for (const AgentDockEntry& agent : agents_) {
        const QString url = agent.avatarUrl;
        if (url.isEmpty())
            continue;
        const QString path = avatarCachePath(url);
        ui::downloadPicture(url, path, this, [this, id = agent.id, path] { onAvatarReady(id, path); });
    }
}

void KVNAgentDockWidget::onAvatarReady(const QString& agentId, const QString& path) {
    const auto agent = std::ranges::find(agents_, agentId, &AgentDockEntry::id);
    if (agent == agents_.end())
        return;
    agent->iconPath = path;
    agent->avatarUrl.clear();
    refreshButtons();
}

void KVNAgentDockWidget::updateDockGeometry() {
    const int count = static_cast<int>(agents_.size());
    setFixedSize(kSlotSide, std::max(0, count * (kSlotSide + kSlotGap) - kSlotGap));
    const QPoint inset = QPoint(width(), height()) + kCornerGap;
    if (const QWidget* parent = parentWidget()) {
        move(parent->geometry().bottomRight() + QPoint(1, 1) - inset);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QPoint corner = screen->availableGeometry().bottomRight() - inset;
        move(corner);
        LOG_INFO("update agent dock buttons: buttons count: {} , size({}, {}, move to ({}, {}))", count, width(),
                 height(), corner.x(), corner.y());
    }
}

QString KVNAgentDockWidget::agentAt(const QPoint& point) const {
    for (size_t i = 0; i < agents_.size(); ++i) {
        if (iconLabels_[i]->parentWidget()->geometry().contains(point))
            return agents_[i].id;
    }
    return {};
}

void KVNAgentDockWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressedAgent_ = agentAt(event->pos());
    drag_.press(event);
}

void KVNAgentDockWidget::mouseMoveEvent(QMouseEvent* event) {
    drag_.move(event->globalPos());
}

void KVNAgentDockWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const bool clicked = drag_.isPressed() && !drag_.isDragging() && !pressedAgent_.isEmpty();
    drag_.release();
    if (clicked)
        emit sigAgentClicked(pressedAgent_, geometry());
}
