#include "app/homepage/settings_form.h"

#include "app/avatars/avatar_widget.h"
#include "app/homepage/admin_page.h"
#include "app/homepage/quota.h"
#include "app/homepage/settings_row.h"
#include "app/login/login_manager.h"
#include "base/global_config.h"
#include "base/log.h"
#include "widgets/custom_tool_tip.h"
#include "widgets/file_dialogs.h"
#include "widgets/quota_popups.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

namespace {

constexpr int kWidth = 440;
constexpr int kHeight = 580;
constexpr int kAdministratorHeight = 645;
constexpr int kShadow = 20;
constexpr int kUserCardHeight = 100;
constexpr int kAvatarSide = 60;
constexpr int kTenantFieldWidth = 200;
constexpr int kLongestTenantName = 15;

constexpr char kDefaultAvatar[] = "/ai-open-platform/static/image/avatar2.29d53da8.png";
constexpr char kUserCardBackground[] = "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F5f3FF, stop:1 #E9E6FF)";
constexpr char kUpgradeStyle[] =
    "font-size: 14px; color: #2277FF; background: #252277FF; border-radius: 6px; padding: 2px 6px;";

QLineEdit* valueField(const QString& objectName, const ui::TextStyle& style = {14, ui::color::kDisabledText}) {
    auto* field = ui::named(objectName, new QLineEdit);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setAlignment(Qt::AlignRight);
    field->setStyleSheet("border: none;" + style.css());
    return field;
}

QWidget* userAvatar() {
    const QString url = LoginManager::instance()->getHeadImageUrl();
    auto* picture = new CMessageAvatarWidget;
    picture->setFixedSize(kAvatarSide, kAvatarSide);
    picture->cornerRadius = kAvatarSide / 2;
    picture->SetAvatarData({}, {.url = url.isEmpty() ? kDefaultAvatar : url});
    return ui::card("widget_user_avatar_", ui::color::kWhite, picture->cornerRadius, ui::row({}, {picture}));
}

QString shortened(const QString& tenantName) {
    return tenantName.size() > kLongestTenantName ? tenantName.left(kLongestTenantName) + "..." : tenantName;
}

} // namespace

KVNSettingsForm::KVNSettingsForm(QWidget* parent)
    : QWidget(parent), nickname_(LoginManager::instance()->getNickName()),
      tenantName_(LoginManager::instance()->getOrgName()) {
    using Self = KVNSettingsForm;
    const bool enterprise = LoginManager::instance()->getOrgType() != LoginData::kPersonal;
    const bool administrator = enterprise && LoginManager::instance()->isAdmin();

    ui::makeTranslucent(this, Qt::Popup | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet("QWidget { background: transparent; }");
    setFixedSize(kWidth, administrator ? kAdministratorHeight : kHeight);

    QVBoxLayout* rows =
        ui::column({{24, 16, 24, 24}, 16},
                   {buildTitleRow(), buildUserCard(), enterprise ? buildTenantRow() : buildQuotaRow(),
                    buildVersionRow(), buildWorkPathRow(),
                    clickable(new SettingsRow("widget_change_password_", "lock_close_line", tr("重置密码")),
                              &Self::sigChangePwd)});
    if (administrator) {
        rows->addWidget(clickable(new SettingsRow("widget_open_admin_", "background_line", tr("后台管理"),
                                                  {ui::Stretch{}, SettingsRow::arrow()}),
                                  &Self::sigOpenAdmin));
    }
    rows->addWidget(clickable(new SettingsRow("widget_logout_info_", "exit_line", tr("退出登录")), &Self::sigLogout));
    ui::setShadowedCard(this, ui::card("widget_bg", ui::color::kWhite, 16, rows), ui::all(kShadow), kShadow);

    setUpgradeAvailable(false);
    connect(this, &Self::sigChooseDir, this, &Self::slotChooseDir);
    connect(this, &Self::sigOpenAdmin, this, &Self::slotOpenAdminWebPage);
}

QWidget* KVNSettingsForm::buildTitleRow() {
    closeButton_ = ui::named("label_close_btn_", ui::glyphLabel("closed_line", ui::color::kText, 16));
    closeButton_->setCursor(Qt::PointingHandCursor);
    closeButton_->installEventFilter(this);
    QLabel* title = ui::named("label_title_", ui::label(tr("设置"), {16, ui::color::kText, ui::kMedium}));
    return ui::box("widget_topbar_", ui::row({}, {title, ui::Stretch{}, closeButton_}));
}

QWidget* KVNSettingsForm::buildUserCard() {
    nameLabel_ = ui::named("label_user_name_", ui::label(nickname_, {14, ui::color::kText, ui::kMedium}));
    nameLabel_->setToolTip(nickname_);
    nameLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nameLabel_->installEventFilter(this);
    const QString userName = LoginManager::instance()->getUserName();
    QLabel* account =
        ui::named("label_user_mobile_", ui::label(tr("用户名: ") + (userName.isEmpty() ? nickname_ : userName),
                                                  {12, ui::color::kDisabledText}));

    QLayout* names = ui::column({{0, 9, 0, 9}}, {nameLabel_, account});
    QWidget* card = ui::card("widget_user_info_", kUserCardBackground, 12,
                             ui::row({{16, 20, 16, 20}, 12}, {userAvatar(), {names, 1}}));
    card->setFixedHeight(kUserCardHeight);
    return card;
}

SettingsRow* KVNSettingsForm::buildQuotaRow() {
    quotaField_ = valueField("lineEdit_quota_number_");
    return new SettingsRow("widget_quota_info_", "people_alone_line", tr("可用%1").arg(quotaPointsName()),
                           {{quotaField_, 1}});
}

SettingsRow* KVNSettingsForm::buildTenantRow() {
    tenantField_ = valueField("lineEdit_tenant_name_");
    tenantField_->setMinimumWidth(kTenantFieldWidth);
    tenantField_->setText(shortened(tenantName_));
    tenantField_->setCursorPosition(0);
    tenantField_->installEventFilter(this);
    return new SettingsRow("widget_tenant_info_", "people_alone_line", tr("租户"), {{tenantField_, 1}});
}

SettingsRow* KVNSettingsForm::buildVersionRow() {
    upgradeButton_ = ui::named("pushButton_check_upgrade_", ui::button(tr("有新版本"), kUpgradeStyle));
    upgradeButton_->setFocusPolicy(Qt::NoFocus);
    QLabel* number =
        ui::named("label_version_number_", ui::label(QString("V%1").arg(KVNGlobalConfig::instance()->app().version),
                                                     {14, ui::color::kDisabledText}));
    versionRow_ = new SettingsRow("widget_version_info_", "circle_details_line", tr("版本号"),
                                  {ui::Stretch{}, upgradeButton_, number});
    return clickable(versionRow_, &KVNSettingsForm::sigShowUpgradeView);
}

SettingsRow* KVNSettingsForm::buildWorkPathRow() {
    workPathField_ = valueField("lineEdit_work_path_", {12, ui::color::kDisabledText, ui::kMedium});
    return clickable(new SettingsRow("widget_save_path_", "folder_line", tr("工作目录"),
                                     {{workPathField_, 1}, SettingsRow::arrow()}),
                     &KVNSettingsForm::sigChooseDir);
}

SettingsRow* KVNSettingsForm::clickable(SettingsRow* row, void (KVNSettingsForm::*signal)()) {
    row->setClickable(true);
    connect(row, &SettingsRow::clicked, this, signal);
    return row;
}

void KVNSettingsForm::setUpgradeAvailable(bool available) {
    upgradeButton_->setVisible(available);
    versionRow_->setClickable(available);
}

void KVNSettingsForm::showWorkPath(const QString& folder) {
    workPathField_->setText(folder);
    workPathField_->setCursorPosition(0);
}

void KVNSettingsForm::slotChooseDir() {
    // The chooser closes this pop-up, which may then be deleted.
    const QPointer alive(this);
    const QString folder = browseFolderDialogFrom(parentWidget(), workPathField_->text());
    LOG_DEBUG("config dir: {}", folder);
    if (folder.isEmpty())
        return;
    KVNGlobalConfig::instance()->setNodeCachePath(folder);
    if (alive)
        showWorkPath(folder);
}

void KVNSettingsForm::slotOpenAdminWebPage() {
    openAdminPage();
}

void KVNSettingsForm::showFullName(const QObject* field) {
    if (field == tenantField_ && tenantField_->text() != tenantName_)
        KVNCustomToolTip::showText(QCursor::pos(), tenantName_);
    else if (field == nameLabel_ && nameLabel_->text() != nickname_)
        KVNCustomToolTip::showText(nameLabel_->mapToGlobal({0, nameLabel_->height()}), nickname_);
}

bool KVNSettingsForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter)
        showFullName(watched);
    else if (event->type() == QEvent::Leave)
        KVNCustomToolTip::hideText();
    else if (watched == closeButton_ && event->type() == QEvent::MouseButtonPress &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        close();
    return QWidget::eventFilter(watched, event);
}

void KVNSettingsForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    nameLabel_->setText(nameLabel_->fontMetrics().elidedText(nickname_, Qt::ElideRight, nameLabel_->width()));
    showWorkPath(KVNGlobalConfig::instance()->nodeCachePath());
    if (quotaField_) {
        requestPersonalQuota(this, [this](const PersonalQuota& quota) {
            quotaField_->setText(formatPoints(quota.giftPoints + quota.rechargePoints));
        });
    }
}

void KVNSettingsForm::closeEvent(QCloseEvent* event) {
    emit sigCloseEvent();
    QWidget::closeEvent(event);
}
