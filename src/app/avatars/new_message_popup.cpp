#include "app/avatars/new_message_popup.h"

#include "app/tray/system_tray_helper.h"
#include "base/log.h"
#include "web/bridge/js_process_manager.h"
#include "widgets/builders.h"
#include "widgets/placement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>

namespace {

constexpr QSize kEmptySize{280, 98};
constexpr int kHideDelayMs = 200;
constexpr int kBarHeight = 39;
constexpr char kLineColor[] = "#e9ecf0";

QLabel* barLabel(const QString& name, const QString& text, const QString& color, int indent) {
    QLabel* const label = ui::named(name, ui::label(text, {14, color}));
    label->setContentsMargins(indent, 0, 0, 0);
    label->setMinimumHeight(kBarHeight);
    return label;
}

} // namespace

CNewMessageListPopup::CNewMessageListPopup()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setUpUi();
    hideTimer_.setInterval(kHideDelayMs);
    connect(&hideTimer_, &QTimer::timeout, this, &CNewMessageListPopup::onTimeout);
    connect(SystemTrayHelper::instance(), &SystemTrayHelper::enter, this, &CNewMessageListPopup::onEnter);
    connect(SystemTrayHelper::instance(), &SystemTrayHelper::leave, &hideTimer_, qOverload<>(&QTimer::start));
    connect(KVNJSProcessManager::instance(), &KVNJSProcessManager::onSessionChanged, this,
            &CNewMessageListPopup::onUpdateNewMessageListData);
}

void CNewMessageListPopup::setUpUi() {
    list_ = ui::named("message_listwidget", new QListWidget);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only the rows that do not fit into the work area scroll.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    list_->setStyleSheet("QListWidget::Item:hover{background-color:#1A2277FF; border-radius: 4px;} "
                         "QListWidget#message_listwidget{border:0;}");
    connect(list_, &QListWidget::pressed, this, &CNewMessageListPopup::openChat);

    QLabel* const title = barLabel("new_message_list_title", "消息提醒", "rgba(0,0,0,216)", 16);
    QLabel* const stop = barLabel("stop_flash_label", "取消闪烁", "rgb(0, 119, 255)", 15);
    stop->setCursor(Qt::PointingHandCursor);
    stop->setMaximumWidth(93);
    stop->installEventFilter(this);

    QLayout* const content = ui::column({ui::all(1)}, {title,
                                                       ui::separator(kLineColor),
                                                       {ui::row({.margins = {15, 8, 15, 8}}, {list_}), 1},
                                                       ui::separator(kLineColor),
                                                       stop});
    setLayout(ui::column({}, {ui::card("mainframe", "white", 0, content, "1px solid lightgray")}));
    setFixedSize(kEmptySize);
}

void CNewMessageListPopup::setSignedIn(bool signedIn) {
    signedIn_ = signedIn;
    if (!signedIn) {
        chats_.clear();
        setFlashing(false);
    }
}

void CNewMessageListPopup::setFlashing(bool flashing) {
    flashing_ = flashing;
    if (!flashing)
        hide();
}

void CNewMessageListPopup::onUpdateNewMessageListData(const QString& data) {
    const QJsonDocument document = QJsonDocument::fromJson(data.toUtf8());
    if (!document.isArray()) {
        LOG_WARN("update chat data is wrong");
        return;
    }
    chats_.clear();
    for (const QJsonArray chats = document.array(); const QJsonValue& chat : chats)
        chats_.push_back(UnreadChat::fromJson(chat.toObject()));
    if (isVisible()) {
        rebuildRows();
        place();
    }
    emit sigFlashFlag(!chats_.empty());
}

void CNewMessageListPopup::rebuildRows() {
    list_->clear();
    for (const UnreadChat& chat : chats_) {
        auto* const item = new QListWidgetItem(list_);
        item->setSizeHint(CNewMessageItemWidget::kSize);
        list_->setItemWidget(item, new CNewMessageItemWidget(chat));
    }
}

void CNewMessageListPopup::showEvent(QShowEvent*) {
    rebuildRows();
}

void CNewMessageListPopup::onEnter(const QPoint& icon) {
    hideTimer_.stop();
    if (!signedIn_ || !flashing_ || isVisible() || SystemTrayHelper::instance()->isMenuVisible())
        return;
    icon_ = icon;
    place();
    show();
}

void CNewMessageListPopup::onTimeout() {
    if (isVisible() && geometry().contains(QCursor::pos()))
        return;
    hideTimer_.stop();
    hide();
}

QPoint CNewMessageListPopup::placement(const QPoint& icon, const QSize& size, const QRect& area,
                                       KVNUIHelper::TaskbarSide taskbar) {
    const QPoint last(area.x() + area.width() - size.width(), area.y() + area.height() - size.height());
    QPoint corner(std::min(icon.x() - size.width() / 2, last.x()), std::min(icon.y() - size.height() / 2, last.y()));
    if (taskbar == KVNUIHelper::TaskbarTop)
        corner.setY(area.y());
    else if (taskbar == KVNUIHelper::TaskbarBottom)
        corner.setY(last.y());
    else if (taskbar == KVNUIHelper::TaskbarLeft)
        corner.setX(area.x());
    else if (taskbar == KVNUIHelper::TaskbarRight)
        corner.setX(last.x());
    return {std::max(corner.x(), area.x()), std::max(corner.y(), area.y())};
}

void CNewMessageListPopup::place() {
    const int height = kEmptySize.height() + CNewMessageItemWidget::kSize.height() * static_cast<int>(chats_.size());
    const QScreen* screen = ui::screenAt(icon_);
    if (!screen)
        return setFixedSize(kEmptySize.width(), height);
    const QRect area = screen->availableGeometry();
    // Wider by the scroll bar, which would otherwise cover the ends of the rows.
    const int scrollBar = height > area.height() ? list_->verticalScrollBar()->sizeHint().width() : 0;
    setFixedSize(kEmptySize.width() + scrollBar, std::min(height, area.height()));
    move(placement(icon_, size(), area, KVNUIHelper::taskbarPosition()));
}

void CNewMessageListPopup::openChat(const QModelIndex& row) {
    hide();
    if (row.isValid() && row.row() < std::ssize(chats_))
        KVNJSProcessManager::instance()->OpenChatWithChatId(chats_[row.row()].sessionId);
    else
        LOG_WARN("Wrong chat index : {}, data size: {}", row.row(), chats_.size());
}

bool CNewMessageListPopup::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    hide();
    emit sigFlashFlag(false);
    return true;
}
