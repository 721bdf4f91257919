#include "app/login/proxy_dialog.h"

#include "app/login/login_manager.h"
#include "app/login/login_style.h"
#include "base/log.h"
#include "base/strings.h"
#include "net/http/proxy_manager.h"
#include "widgets/builders.h"
#include "widgets/check_button.h"
#include "widgets/error_tips.h"

namespace {

constexpr QSize kSize(302, 330);
constexpr QSize kSwitchSize(44, 22);
constexpr int kFieldHeight = 27;
constexpr int kButtonHeight = 32;
constexpr int kTipsMargins = 56;
constexpr int kTipsTop = 30;
constexpr char kTestFailed[] = "连接失败";

QLineEdit* makeField(const QString& objectName, const QString& placeholder) {
    auto* field = ui::named(objectName, new QLineEdit);
    field->setPlaceholderText(placeholder);
    field->setFixedHeight(kFieldHeight);
    styleLoginField(field, {12}, 4, ui::color::kBorder);
    return field;
}

} // namespace

LoginSettingDialog::LoginSettingDialog(QWidget* parent)
    : QDialog(parent), switch_(ui::named("checkbox_proxy_", new XCheckButton)),
      host_(makeField("lineEdit_host_", "请输入代理地址(必填)")),
      port_(makeField("lineEdit_port_", "请输入端口(必填)")),
      account_(makeField("lineEdit_account_", "请输入账户名(非必填)")),
      password_(makeField("lineEdit_password_", "请输入密码(非必填)")),
      confirm_(makeLoginButton("pushButton_verify_", "确定", kButtonHeight)),
      proxyWasActive_(KVNProxyManager::instance()->isProxyActive()) {
    setupUi();
    applyProxyState(proxyWasActive_);

    connect(switch_, &XCheckButton::SigStateChange, this, &LoginSettingDialog::applyProxyState);
    connect(host_, &QLineEdit::textChanged, this, &LoginSettingDialog::updateConfirmButton);
    connect(port_, &QLineEdit::textChanged, this, &LoginSettingDialog::updateConfirmButton);
    connect(confirm_, &QPushButton::clicked, this, &LoginSettingDialog::slotConfigProxy);
}

void LoginSettingDialog::setupUi() {
    ui::makeTranslucent(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kSize);
    switch_->setFixedSize(kSwitchSize);
    switch_->setCheckedColor(brandColor());
    password_->setEchoMode(QLineEdit::Password);

    QPushButton* closeIcon = makeCloseIcon("label_close_");
    connect(closeIcon, &QPushButton::clicked, this, &LoginSettingDialog::onCloseIconClicked);
    QLayout* body =
        ui::column({ui::all(14), 8}, {ui::row({}, {{ui::label("设置", {}), 1}, closeIcon}), ui::separator("#D9D9D9"),
                                      ui::row({}, {{ui::label("使用代理", {}), 1}, switch_}), host_, port_, account_,
                                      password_, ui::Stretch{}, confirm_});
    ui::setShadowedCard(this, ui::card("widget_bg_", ui::color::kWhite, 16, body), ui::all(20), 20);
}

void LoginSettingDialog::applyProxyState(bool on) {
    if (on) {
        const ProxyConfig stored = KVNProxyManager::instance()->config();
        host_->setText(toQString(stored.host));
        port_->setText(toQString(stored.port));
        account_->setText(toQString(stored.user));
        password_->setText(toQString(stored.password));
        updateConfirmButton();
    } else {
        proxyApplied_ = false;
    }
    switch_->setChecked(on);
    for (QWidget* part : std::initializer_list<QWidget*>{host_, port_, account_, password_, confirm_})
        part->setVisible(on);
}

void LoginSettingDialog::updateConfirmButton() {
    confirm_->setEnabled(!host_->text().isEmpty() && !port_->text().isEmpty());
}

void LoginSettingDialog::slotConfigProxy() {
    proxyApplied_ = KVNProxyManager::instance()->testAndSaveProxy(host_->text(), port_->text(), account_->text(),
                                                                  password_->text());
    if (proxyApplied_) {
        close();
        return;
    }
    LOG_WARN("[Login] proxy test: {}", kTestFailed);
    if (!tips_) {
        tips_ = new KVNErrorTips(this);
        tips_->maxWidth = width() - kTipsMargins;
    }
    tips_->showTips(false, kTestFailed);
    tips_->move(tips_->x(), kTipsTop);
}

void LoginSettingDialog::onCloseIconClicked() {
    if (!proxyApplied_) {
        KVNProxyManager::instance()->resetProxy();
        // The browser takes its proxy only at the start.
        if (proxyWasActive_)
            LoginManager::instance()->quitAndRestart({LoginManager::kCleanCacheSwitch});
    }
    close();
}
