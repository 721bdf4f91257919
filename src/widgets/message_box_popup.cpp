#include "widgets/message_box_popup.h"

#include "base/global_config.h"
#include "base/log.h"
#include "base/strings.h"
#include "store/tables/message_box_table.h"
#include "widgets/builders.h"
#include "widgets/message_box_delegate.h"
#include "widgets/message_box_model.h"
#include "widgets/placement.h"
#include "widgets/read_marks.h"
#include "widgets/remote_picture.h"

#include <QDateTime>
#include <QEvent>
#include <QListView>

namespace {

constexpr int kWindowEdgeGap = 4;
/// Such a link names nothing that could be opened.
constexpr char kNativeScheme[] = "native://";

QListView* makeList(QAbstractItemModel* model) {
    auto* list = new QListView;
    list->setModel(model);
    list->setItemDelegate(new KVNMessageBoxItemDelegate(list));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setMouseTracking(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFocusPolicy(Qt::NoFocus);
    list->setStyleSheet("QListView, QListView > QWidget, QListView::item { background: transparent; border: none; }" +
                        ui::scrollBarStyle(20));
    return list;
}

QWidget* makeEmptyState() {
    QLabel* picture = ui::pictureLabel(QPixmap(":/resource/images/uicomponent/no_data.svg"), {64, 48});
    QLabel* text = ui::label("暂无消息", {13, ui::color::kHint});
    // Transparent, or it would take on the main window's background.
    return ui::card(
        "msgbox_empty", "transparent", 0,
        ui::column({.spacing = 8},
                   {ui::Stretch{}, {picture, 0, Qt::AlignHCenter}, {text, 0, Qt::AlignHCenter}, ui::Stretch{}}));
}

} // namespace

KVNMessageBoxPopup::KVNMessageBoxPopup(QWidget* parent)
    : QWidget(parent), model_(new KVNMessageBoxListModel(this)), list_(makeList(model_)),
      emptyState_(makeEmptyState()) {
    ui::makeTranslucent(this, Qt::Popup);
    setFixedSize(400, 440);

    QPushButton* readAll = ui::button("全部已读", ui::linkButtonStyle({13, ui::color::kHint}, ui::color::kMuted, 4));
    QLayout* header =
        ui::row({.spacing = 12}, {ui::label("消息提醒", {16, ui::color::kHeading, ui::kBold}), ui::Stretch{}, readAll});
    QLayout* content = ui::column(
        {ui::all(16)}, {header, ui::Space{12}, ui::separator(), ui::Space{10}, {list_, 1}, {emptyState_, 1}});
    ui::setShadowedCard(this, ui::card("msgbox_panel", ui::color::kWhite, 18, content), {16, 12, 16, 16});
    emptyState_->hide();

    list_->installEventFilter(this);
    connect(list_, &QListView::clicked, this, &KVNMessageBoxPopup::onListClicked);
    connect(readAll, &QPushButton::clicked, this, &KVNMessageBoxPopup::markAllRead);
}

/// Watches the list and not its viewport, or the scroll bar would vanish when the pointer reaches it.
bool KVNMessageBoxPopup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter)
        list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    else if (event->type() == QEvent::Leave)
        list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return QWidget::eventFilter(watched, event);
}

void KVNMessageBoxPopup::popupAt(QWidget* anchor) {
    if (!anchor)
        return;
    reload();
    QPoint corner = ui::belowRightEdge(anchor, this);
    if (parentWidget())
        corner.setX(ui::belowRightEdge(parentWidget()->window(), this).x() - kWindowEdgeGap);
    ui::showOnScreenOf(anchor, this, corner);
}

void KVNMessageBoxPopup::reload() {
    model_->reload();
    list_->setVisible(!model_->items().empty());
    emptyState_->setVisible(model_->items().empty());

    QSet<QString> missingLogos;
    for (const KVNMessageBoxItem& item : model_->items()) {
        if (item.avatarLocalPath.isEmpty())
            missingLogos.insert(item.senderLogoUrl);
    }
    for (const QString& url : std::as_const(missingLogos))
        downloadIcon(url);
}

void KVNMessageBoxPopup::downloadIcon(const QString& url) {
    const QString path = messageIconCachePath(url);
    ui::downloadPicture(url, path, this, [this, url, path] { onIconDownloaded(url, path); });
}

void KVNMessageBoxPopup::onIconDownloaded(const QString& url, const QString& path) {
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (model_->items()[row].senderLogoUrl == url)
            model_->setData(model_->index(row), path, KVNMessageBoxListModel::AvatarLocalPathRole);
    }
}

void KVNMessageBoxPopup::markAllRead() {
    readmarks::markAllRead(this, [this] {
        reload();
        emit sigAllMarkedRead();
    });
}

void KVNMessageBoxPopup::onListClicked(const QModelIndex& index) {
    if (!index.isValid())
        return;
    // A copy, since whoever hears the signals may reload the list.
    const KVNMessageBoxItem item = model_->items().at(index.row());
    markMessageRead(item.msgId, item.isUnread);
    if (item.linkUrl.startsWith(kNativeScheme))
        return;
    openMessage(item.msgId, item.linkUrl);
    close();
}

void KVNMessageBoxPopup::markMessageRead(qint64 msgId, bool wasUnread) {
    readmarks::storeRead(msgId);
    if (wasUnread && msgId > 0)
        readmarks::reportRead(msgId, this, [this] { emit sigMessageMarkedRead(); });
    else
        emit sigMessageMarkedRead();
}

void KVNMessageBoxPopup::openMessage(qint64 msgId, const QString& link) {
    const auto notice = KVNDB::TqAimsgboxmsgsDao::instance()->SelectByMsgId(msgId);
    const QString title = notice ? toQString(notice->title) : QString();
    const QString content = notice ? toQString(notice->content) : QString();
    if (!link.isEmpty()) {
        const QString url = KVNGlobalConfig::instance()->getFullUrl(link);
        const QDateTime sent = notice ? QDateTime::fromMSecsSinceEpoch(notice->sentTime) : QDateTime();
        LOG_DEBUG("[UI] sigOpenUrl: {}", url);
        emit sigOpenUrl(title, url, content, sent.toString("yyyy年MM月dd日 hhmmss"));
    } else if (!content.isEmpty()) {
        LOG_DEBUG("[UI] sigOpenTextMessage: msgId={}, title={}", msgId, title);
        emit sigOpenTextMessage(msgId, title, content, notice->sentTime);
    }
}
