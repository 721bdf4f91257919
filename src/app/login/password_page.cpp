#include "app/login/password_page.h"

#include "app/login/login_manager.h"
#include "app/login/login_settings.h"
#include "app/login/login_style.h"
#include "app/login/sealed_setting.h"
#include "base/global_config.h"
#include "base/log.h"
#include "widgets/builders.h"
#include "widgets/dynamic_code.h"

#include <QCheckBox>

namespace {

constexpr int kPictureCodeRequired = 62001;
/// Between the remembered account and password.
const QString kMarker = "{A&P}";

constexpr char kCheckBoxStyle[] =
    "QCheckBox { color: black; font-size: 14px; outline: none; }"
    "QCheckBox::indicator { width: 16px; height: 16px; image: url(:/resource/checkbox/unchecked.svg); }"
    "QCheckBox::indicator:checked { image: url(:/resource/checkbox/checked.svg); }";

bool remembersPassword() {
    return KVNGlobalConfig::instance()->getSetting(login_settings::kRememberPassword) == "true";
}

void setRemembersPassword(bool remembers) {
    KVNGlobalConfig::instance()->setSetting(login_settings::kRememberPassword, remembers ? "true" : "false");
}

} // namespace

KVNPwdLoginWidget::KVNPwdLoginWidget(QWidget* parent)
    : KVNAbstractLoginWidget(parent),
      account_(makeLoginField("lineEdit_account_", KVNInputEdit::Account, "请输入账号")),
      password_(makeLoginField("lineEdit_pwd_", KVNInputEdit::Password, "请输入密码")),
      pictureCode_(makeLoginField("lineEdit_image_code_", KVNInputEdit::PictureCode, {}, true)),
      pictureCodeRow_(ui::box("widget_image_code_", ui::column({}, {ui::Space{24}, pictureCode_}))),
      remember_(ui::named("checkBox_remember_pwd_", new QCheckBox("记住密码"))),
      login_(makeLoginButton("pushButton_login_", "登 录")), smsLink_(makeLoginLink("label_to_sms_", "验证码登录")) {
    setupUi();
    for (KVNInputEdit* field : {account_, password_, pictureCode_}) {
        connect(field, &QLineEdit::textChanged, this, &KVNPwdLoginWidget::slotCheckInput);
        connect(field, &QLineEdit::returnPressed, login_, &QPushButton::click);
    }
    connect(login_, &QPushButton::clicked, this, &KVNPwdLoginWidget::slotLoginClicked);
    connect(remember_, &QCheckBox::stateChanged, this, &KVNPwdLoginWidget::slotChangeRememberPwd);
    connect(smsLink_, &QPushButton::clicked, this, &KVNPwdLoginWidget::sigSwitchToSmsLogin);
    restoreCredentials();
}

void KVNPwdLoginWidget::setupUi() {
    QPushButton* forget = makeLoginLink("label_forget_pwd_", "重置密码");
    connect(forget, &QPushButton::clicked, this, &KVNPwdLoginWidget::sigForgetPwdClicked);
    remember_->setStyleSheet(kCheckBoxStyle);
    login_->setStyleSheet(login_->styleSheet() +
                          "QPushButton { background: #644FFF; } QPushButton:disabled { background: #B1A7FF; }");

    setLayout(ui::column({.margins = {8, 32, 8, 0}},
                         {account_,
                          ui::Space{16},
                          password_,
                          pictureCodeRow_,
                          ui::Space{16},
                          ui::row({.margins = {20, 0, 20, 0}}, {remember_, ui::Stretch{}, forget}),
                          ui::Space{10},
                          login_,
                          ui::Space{20},
                          {smsLink_, 0, Qt::AlignHCenter},
                          ui::Stretch{}}));
    pictureCodeRow_->hide();
    setFocusProxy(account_);
}

void KVNPwdLoginWidget::setSmsLinkVisible(bool visible) {
    smsLink_->setVisible(visible);
}

QString KVNPwdLoginWidget::passwordText() const {
    return password_->text().trimmed();
}

bool KVNPwdLoginWidget::needsPictureCode() const {
    return !pictureCodeRow_->isHidden();
}

void KVNPwdLoginWidget::slotCheckInput() {
    const QString account = account_->text().trimmed();
    pictureCode_->dynamicCodeWidget()->userName = account;
    login_->setEnabled(!account.isEmpty() && !passwordText().isEmpty() &&
                       !(needsPictureCode() && pictureCode_->text().trimmed().isEmpty()));
}

void KVNPwdLoginWidget::slotLoginClicked() {
    const QString code = pictureCode_->text().trimmed();
    if (needsPictureCode() && code.isEmpty())
        emit sigUIShowInfoTips(false, "请输入验证码");
    else
        LoginManager::instance()->passwordLogin(beginLogin(), account_->text().trimmed(), passwordText(), code);
}

void KVNPwdLoginWidget::onLoginAnswered(bool succeed, int code, const QString& message) {
    LOG_INFO("[UI] slot pwd login result: {:d}, code:{}-{}", succeed, code, message);
    if (code == kPictureCodeRequired && !needsPictureCode())
        showPictureCode();
    if (succeed)
        rememberCredentials();
}

void KVNPwdLoginWidget::showPictureCode() {
    pictureCodeRow_->show();
    pictureCode_->dynamicCodeWidget()->requestCode();
}

void KVNPwdLoginWidget::slotChangeRememberPwd(int status) {
    setRemembersPassword(status == Qt::Checked);
}

void KVNPwdLoginWidget::restoreCredentials() {
    if (!remembersPassword())
        return;
    const QStringList credentials = loadRememberedCredentials();
    if (credentials.isEmpty()) {
        setRemembersPassword(false);
        saveRememberedCredentials({}, {});
        return;
    }
    remember_->setChecked(true);
    account_->setText(credentials[0]);
    password_->setText(credentials[1]);
}

void KVNPwdLoginWidget::rememberCredentials() {
    if (remembersPassword())
        return saveRememberedCredentials(account_->text(), passwordText());

    // A clear box speaks only for the account that has signed in: another one stays remembered.
    const QStringList remembered = loadRememberedCredentials();
    if (remembered.isEmpty())
        return;
    if (remembered[0] == account_->text())
        saveRememberedCredentials({}, {});
    else
        setRemembersPassword(true);
}

QStringList KVNPwdLoginWidget::loadRememberedCredentials() {
    const QString text = QString::fromUtf8(readSealedSetting(login_settings::kCredentials));
    const int marker = text.indexOf(kMarker);
    return marker < 0 ? QStringList() : QStringList{text.left(marker), text.mid(marker + kMarker.size())};
}

void KVNPwdLoginWidget::saveRememberedCredentials(const QString& account, const QString& password) {
    if (account.isEmpty() && password.isEmpty())
        KVNGlobalConfig::instance()->setSetting(login_settings::kCredentials, {});
    else
        // Without the installation's key nothing is remembered, as the log has said.
        writeSealedSetting(login_settings::kCredentials, QString(account + kMarker + password).toUtf8());
}

KVNLoginPwdEntryPage::KVNLoginPwdEntryPage(bool showBack, bool showSmsLink, QWidget* parent)
    : KVNAbstractLoginWidget(parent), back_(new KVNLoginNavBackWidget), form_(new KVNPwdLoginWidget) {
    setLayout(ui::column({kLoginPageMargins}, {back_, ui::Space{36}, new KVNLoginBrandHeaderWidget, {form_, 1}}));
    setFocusProxy(form_);
    updateNavVisibility(showBack, showSmsLink);

    connect(form_, &KVNPwdLoginWidget::sigUILoginResult, this, &KVNLoginPwdEntryPage::sigUILoginResult);
    connect(form_, &KVNPwdLoginWidget::sigUIShowInfoTips, this, &KVNLoginPwdEntryPage::sigUIShowInfoTips);
    connect(form_, &KVNPwdLoginWidget::sigSwitchToSmsLogin, this, &KVNLoginPwdEntryPage::sigSwitchToSmsLogin);
    connect(form_, &KVNPwdLoginWidget::sigForgetPwdClicked, this, &KVNLoginPwdEntryPage::sigForgetPassword);
    connect(back_, &KVNLoginNavBackWidget::sigBackClicked, this, &KVNLoginPwdEntryPage::sigSwitchToSmsLogin);
}

void KVNLoginPwdEntryPage::updateNavVisibility(bool showBack, bool showSmsLink) {
    back_->setVisible(showBack);
    form_->setSmsLinkVisible(showSmsLink);
}
