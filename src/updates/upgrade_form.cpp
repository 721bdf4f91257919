#include "updates/upgrade_form.h"

#include "base/global_config.h"
#include "updates/installer_card.h"
#include "widgets/builders.h"

#include <QKeyEvent>

namespace {

constexpr int kRowHeight = 40;
constexpr int kCancelWidth = 178;
constexpr int kUpdateWidth = 180;
constexpr int kLoneUpdateWidth = 372;
constexpr char kPicture[] = ":/resource/images/upgrade/update_v2.svg";

QLabel* versionLabel(const QString& name) {
    return ui::named(name, ui::label({}, {14, ui::color::kDisabledText}));
}

QWidget* versionRow(const QString& name, const QString& captionName, const QString& caption, QLabel* version) {
    QLabel* label = ui::named(captionName, ui::label(caption, {14, ui::color::kText, ui::kMedium}));
    QWidget* row = ui::box(name, ui::row({{12, 4, 12, 4}}, {label, ui::Stretch{}, version}));
    row->setFixedHeight(kRowHeight);
    return row;
}

QPushButton* pillButton(const QString& text, const QString& color, const QString& background, const QString& hover,
                        const QString& border) {
    const QString style = QString("QPushButton { background: %1; border: %2; border-radius: 20px; outline: none; %3 }"
                                  "QPushButton:hover { background: %4; }")
                              .arg(background, border, ui::TextStyle{14, color, ui::kMedium}.css(), hover);
    QPushButton* button = ui::button(text, style);
    button->setFixedSize(kCancelWidth, kRowHeight);
    return button;
}

} // namespace

KVNUpgradeForm::KVNUpgradeForm(QWidget* parent)
    : QDialog(parent), currentVersion_(versionLabel("label_current_version_value_")),
      newVersion_(versionLabel("label_version_")),
      updateButton_(pillButton("下载更新", ui::color::kWhite, ui::color::kAccent, "#745FFF", "none")),
      cancelButton_(pillButton("稍后再说", ui::color::kText, ui::color::kWhite, "#F7F9FC", "1px solid #E9ECF0")),
      closeButton_(updates::makeCloseButton()) {
    setObjectName("KVNUpgradeForm");
    setWindowTitle("Dialog");
    ui::makeTranslucent(this);

    QLabel* badge = ui::named("label_badge_", ui::label("发现新版本", {20, ui::color::kText, ui::kMedium}));
    QBoxLayout* content =
        ui::column({}, {updates::makeHeader("label_update_icon_", kPicture, 60, badge),
                        versionRow("widget_version_row_", "label_section_title_", "当前版本", currentVersion_),
                        versionRow("widget_version_row_2", "label_title_", "最新版本", newVersion_)});
    QBoxLayout* buttons = ui::row({{22, 12, 22, 12}, 16}, {ui::named("pushButton_update_", updateButton_),
                                                           ui::named("pushButton_cancel_", cancelButton_)});
    updates::setInstallerCard(this, "widget_bg_", 360, closeButton_, content)
        ->addWidget(ui::box("widget_bottom_bar_", buttons));
    setOptionalMode();

    for (const QPushButton* button : {updateButton_, cancelButton_, closeButton_}) {
        connect(button, &QPushButton::clicked, this, &QDialog::close);
        connect(button, &QPushButton::clicked, this, &KVNUpgradeForm::sigBtnClicked);
    }
    connect(updateButton_, &QPushButton::clicked, this, &KVNUpgradeForm::sigStartUpgrade);
}

void KVNUpgradeForm::setVersions(const QString& newVersion) {
    currentVersion_->setText('v' + KVNGlobalConfig::instance()->app().version);
    newVersion_->setText('v' + newVersion);
}

void KVNUpgradeForm::setForcedMode() {
    forced_ = true;
    showDeclineButtons(false);
}

void KVNUpgradeForm::showDeclineButtons(bool shown) {
    cancelButton_->setVisible(shown);
    closeButton_->setVisible(shown);
    updateButtonWidth();
}

void KVNUpgradeForm::updateButtonWidth() {
    updateButton_->setFixedWidth(cancelButton_->isHidden() ? kLoneUpdateWidth : kUpdateWidth);
}

void KVNUpgradeForm::keyPressEvent(QKeyEvent* event) {
    if (forced_ && event->matches(QKeySequence::Cancel))
        event->ignore();
    else
        QDialog::keyPressEvent(event);
}
