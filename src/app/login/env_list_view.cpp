#include "app/login/env_list_view.h"

#include "app/login/env_dialogs.h"
#include "app/login/login_style.h"
#include "base/global_config.h"
#include "base/log.h"
#include "widgets/builders.h"
#include "widgets/ui_helper.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kWidth = 532;
constexpr int kHeightWithoutRows = 68;
constexpr int kHeaderHeight = 39;
constexpr int kRowHeight = 40;
constexpr int kMostRows = 10;
constexpr int kKeyRole = Qt::UserRole;
constexpr int kIsCurrentRole = Qt::UserRole + 1;
/// An environment whose key holds one of these cannot be removed.
constexpr const char* kBuiltInKeys[] = {"online", "test", "dev"};

/// Draws a row: its caption, and for the current environment a check mark.
class EnvListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, kRowHeight}; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool isCurrent = index.data(kIsCurrentRole).toBool();
        const QRect cell = option.rect;
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(cell, QColor(199, 2, 12, 25));
        painter->setPen(isCurrent ? QColor(199, 1, 11) : QColor(ui::color::kText));
        painter->drawText(cell.adjusted(20, 0, -56, 0), Qt::AlignVCenter, index.data().toString());
        if (isCurrent)
            check_.paint(painter, QRect(cell.right() - 35, cell.top() + 12, 16, 16));
    }

private:
    const QIcon check_{":/resource/images/login/current_env.svg"};
};

} // namespace

EnvListView::EnvListView(QWidget* parent) : QDialog(parent), list_(ui::named("envView", new QListWidget)) {
    ui::makeTranslucent(this, Qt::Tool);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setFixedSize(kWidth, kHeightWithoutRows + kRowHeight * kMostRows);
    setupList();

    QWidget* header = ui::box("frame", makeHeader());
    header->setFixedHeight(kHeaderHeight);
    QLayout* body = ui::column({}, {header, ui::separator("#E9ECF0"), ui::Space{8}, list_, ui::Space{8}});
    ui::setShadowedCard(this, ui::card("widget", ui::color::kWhite, 4, body), ui::all(6), 10);
}

QLayout* EnvListView::makeHeader() {
    QPushButton* add = makeLoginLink("add_url_btn", "+自定义环境");
    QPushButton* logs = makeLoginLink("pushButton_log", "查看日志");
    QPushButton* closeIcon = makeCloseIcon("close_btn");
    connect(add, &QPushButton::clicked, this, &EnvListView::SlotShowAddDialog);
    connect(logs, &QPushButton::clicked, this, &EnvListView::SlotOpenLogDir);
    connect(closeIcon, &QPushButton::clicked, this, &QWidget::close);
    return ui::row({{24, 0, 16, 0}, 20}, {ui::label("切换体验环境", {14, ui::color::kText, ui::kMedium}), add, logs,
                                          ui::Stretch{}, closeIcon});
}

void EnvListView::setupList() {
    list_->setItemDelegate(new EnvListDelegate(list_));
    list_->setStyleSheet("QListWidget { border: none; background: white; font-size: 14px; }" +
                         ui::scrollBarStyle(kRowHeight));
    list_->viewport()->setAttribute(Qt::WA_Hover);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(list_, &QListWidget::itemClicked, this,
            [this](const QListWidgetItem* row) { SlotIndexClicked(row->data(kKeyRole).toString(), row->text()); });
}

void EnvListView::loadEnvList(const QString& currentKey) {
    currentKey_ = currentKey;
    list_->clear();
    for (const QJsonValue entry : KVNGlobalConfig::instance()->environments()) {
        auto* row = new QListWidgetItem(entry["name"].toString() + "-->(" + entry["url"].toString() + ")", list_);
        row->setData(kKeyRole, entry["key"].toString());
        row->setData(kIsCurrentRole, entry["key"].toString() == currentKey_);
    }
    setFixedHeight(std::min(height(), kHeightWithoutRows + kRowHeight * list_->count()));
}

void EnvListView::SlotIndexClicked(const QString& key, const QString& name) {
    LOG_DEBUG("EnvListView::SlotIndexClicked key: {} cur_key_: {}", key, currentKey_);
    if (confirm_) {
        confirm_->setEnvironment(key, name);
    } else {
        confirm_ = new SwitchEnvConfirm(key, name, this);
        connect(confirm_, &SwitchEnvConfirm::SigCancel, this,
                [this] { std::exchange(confirm_, nullptr)->deleteLater(); });
        connect(confirm_, &SwitchEnvConfirm::SigSwitchEnv, this, &EnvListView::sigSwitchEnv);
        connect(confirm_, &SwitchEnvConfirm::SigSwitchEnv, this, &QWidget::close);
        connect(confirm_, &SwitchEnvConfirm::sigRemoveEnv, this, &EnvListView::slotRemoveEnv);
    }
    confirm_->move(pos());
    confirm_->show();
}

void EnvListView::SlotShowAddDialog() {
    if (!addDialog_) {
        addDialog_ = new AddUrlDialog(this);
        connect(addDialog_, &AddUrlDialog::sigUpdateEnvList, this, &EnvListView::slotUpdateEnvList);
    }
    addDialog_->clearFields();
    addDialog_->show();
}

void EnvListView::slotRemoveEnv(const QString& envKey) {
    if (std::ranges::any_of(kBuiltInKeys, [&](const char* part) { return envKey.contains(part); }))
        return;
    KVNGlobalConfig::instance()->updateEnvs("remove", envKey, {});
    slotUpdateEnvList();
}

void EnvListView::SlotOpenLogDir() {
    KVNUIHelper::openLocalPath(KVNGlobalConfig::instance()->logPath());
}
