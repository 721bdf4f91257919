#include "app/login/env_dialogs.h"

#include "base/global_config.h"
#include "base/log.h"
#include "widgets/builders.h"

#include <QDateTime>
#include <QLineEdit>

namespace {

constexpr QSize kConfirmSize(432, 212);
constexpr QSize kAddSize(365, 260);
constexpr QSize kButtonSize(60, 32);

QString filledButtonStyle(const QString& color) {
    return ui::primaryButtonStyle() + QString("QPushButton { background: %1; }").arg(color);
}

QPushButton* makeButton(const QString& objectName, const QString& text, const QString& style) {
    QPushButton* button = ui::named(objectName, ui::button(text, style));
    button->setMinimumSize(kButtonSize);
    return button;
}

QLineEdit* makeField(const QString& objectName) {
    auto* field = ui::named(objectName, new QLineEdit);
    field->setStyleSheet(ui::inputStyle());
    field->setMinimumHeight(kButtonSize.height());
    return field;
}

} // namespace

SwitchEnvConfirm::SwitchEnvConfirm(const QString& envKey, const QString& caption, QWidget* parent)
    : QDialog(parent), envKey_(envKey),
      title_(ui::label(QString("请选择切换或删除环境 \n “%1”").arg(caption), {16, ui::color::kText, ui::kMedium})) {
    ui::makeTranslucent(this, Qt::Tool);
    setModal(true);
    setFixedSize(kConfirmSize);
    title_->setWordWrap(true);

    QLayout* question =
        ui::column({{32, 36, 24, 0}, 12},
                   {ui::row({.spacing = 16}, {ui::glyphLabel("circle_exclamation_fill", "#FAAD14", 24), {title_, 1}}),
                    ui::label("切换环境后程序将会退出并重启app", {16, "red"})});
    QLayout* body = ui::column({}, {question, ui::Stretch{}, makeButtons()});
    ui::setShadowedCard(this, ui::card("widget", ui::color::kWhite, 4, body), ui::all(6), 10);
}

QLayout* SwitchEnvConfirm::makeButtons() {
    QPushButton* remove = makeButton("remove_btn", "删除", filledButtonStyle("#1F1F1F"));
    QPushButton* cancel = makeButton("cancel_btn", "取消", ui::secondaryButtonStyle());
    QPushButton* ok = makeButton("ok_btn", "确定", filledButtonStyle("#C7010B"));
    // Otherwise Return would remove the environment.
    remove->setFocusPolicy(Qt::NoFocus);
    remove->setAutoDefault(false);

    connect(remove, &QPushButton::clicked, this, [this] { emit sigRemoveEnv(envKey_); });
    connect(ok, &QPushButton::clicked, this, [this] { emit SigSwitchEnv(envKey_); });
    connect(cancel, &QPushButton::clicked, this, &SwitchEnvConfirm::SigCancel);
    for (const QPushButton* button : {remove, ok, cancel})
        connect(button, &QPushButton::clicked, this, &QWidget::close);
    return ui::row({{32, 13, 28, 13}, 8}, {remove, ui::label("(慎点!!)", {}), ui::Stretch{}, cancel, ok});
}

void SwitchEnvConfirm::setEnvironment(const QString& envKey, const QString& caption) {
    envKey_ = envKey;
    title_->setText(QString("请选择切换或删除环境“%1”").arg(caption));
}

AddUrlDialog::AddUrlDialog(QWidget* parent)
    : QDialog(parent), name_(makeField("env_name")), url_(makeField("env_url")) {
    setWindowTitle("Dialog");
    setModal(true);
    setFixedSize(kAddSize);

    QPushButton* add = makeButton("verify", "添加", ui::primaryButtonStyle());
    QPushButton* cancel = makeButton("cancle", "取消", ui::secondaryButtonStyle());
    setLayout(ui::column({ui::all(12), 10},
                         {ui::label("环境名称:", {}), name_, ui::label("url:", {}), url_, ui::Stretch{}, add, cancel}));
    connect(add, &QPushButton::clicked, this, &AddUrlDialog::slotVerifyEnv);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void AddUrlDialog::clearFields() {
    name_->clear();
    url_->clear();
}

void AddUrlDialog::slotVerifyEnv() {
    const QString name = name_->text().isEmpty() ? "自定义环境" : name_->text();
    const QString url = url_->text().endsWith('/') ? url_->text() : url_->text() + '/';
    const QString key = QString::number(QDateTime::currentSecsSinceEpoch());
    LOG_INFO("add env: {}--->{}", name, url);
    KVNGlobalConfig::instance()->updateEnvs("add", key, {{"key", key}, {"name", name}, {"url", url}});
    close();
    emit sigUpdateEnvList();
}
