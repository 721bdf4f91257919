#include "app/login/login_form.h"

#include "app/login/body_panel.h"
#include "app/login/carousel.h"
#include "app/login/env_list_view.h"
#include "app/login/login_manager.h"
#include "app/login/login_settings.h"
#include "app/login/proxy_dialog.h"
#include "base/global_config.h"
#include "base/log.h"
#include "widgets/builders.h"
#include "widgets/common_msgbox.h"

namespace {

constexpr QSize kSize(774, 588);
constexpr QSize kTopBarSize(724, 40);
constexpr int kShadowWidth = 20;

} // namespace

KVNUniversalLoginForm::KVNUniversalLoginForm(QWidget* parent) : cKVNFrameLessWnd(parent, false) {
    setObjectName("KVNUniversalLoginForm");
    setWindowTitle("登录");
    ui::makeTranslucent(this, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kSize);
    setResizeEnable(false);

    // Each part is made in its place in the window: a widget that another takes in from outside is styled again
    // with all that it holds, which held up the window's first paint by some 4 ms. The card is painted under the
    // contents, so that the field that takes the focus as the window comes to the front repaints alone, where a
    // shadow on the card itself repainted the whole window and blurred it again, just before the window answered.
    auto* contents = new QWidget;
    ui::setKeptShadowedCard(this, ui::card("widget_bg_", ui::color::kWhite, 8), contents, ui::all(kShadowWidth),
                            kShadowWidth);
    topbar* bar = makeTopBar(contents);
    auto* panel = new KVNLoginBodyPanel(contents);
    QLayout* row =
        ui::row({.margins = {16, 0, 16, 16}, .spacing = 16}, {new KVNLoginCarouselWidget(contents), {panel, 1}});
    contents->setLayout(ui::column({}, {{bar, 0, Qt::AlignHCenter}, {row, 1}}));
    setTitleBar(bar);
    setIgnoreWidgets(bar->buttons());

    connect(panel, &KVNLoginBodyPanel::sigPanelLoginResult, this, &KVNUniversalLoginForm::slotBodyLoginResult);
    connect(panel, &KVNLoginBodyPanel::sigIconDoubleClicked, this, &KVNUniversalLoginForm::showEnvList);
    connect(this, &cKVNFrameLessWnd::Sig_NeedResize, this, [this] { resize(kSize); });
}

topbar* KVNUniversalLoginForm::makeTopBar(QWidget* parent) {
    auto* bar = new topbar(parent);
    bar->setFixedSize(kTopBarSize);
    bar->setTitleHidden(true);
    bar->setIconHidden(true);
    connect(bar, &topbar::signalBarType, this, &KVNUniversalLoginForm::slotTopBarType);
    return bar;
}

void KVNUniversalLoginForm::slotTopBarType(topbar::BtnType type) {
    if (type == topbar::Minimize)
        showMinimized();
    else if (type == topbar::Close)
        close();
    else if (type == topbar::Settings)
        showProxySettings();
}

void KVNUniversalLoginForm::showProxySettings() {
    (new LoginSettingDialog(this))->open();
}

void KVNUniversalLoginForm::showEnvList() {
    auto* list = new EnvListView(this);
    list->loadEnvList(KVNGlobalConfig::instance()->currentEnvKey());
    connect(list, &EnvListView::sigSwitchEnv, this, &KVNUniversalLoginForm::switchEnv);
    list->show();
}

void KVNUniversalLoginForm::switchEnv(const QString& key) {
    LOG_INFO("[Login] switch to env: {}", key);
    if (KVNGlobalConfig::instance()->selectEnv(key))
        KVNGlobalConfig::instance()->setSetting(login_settings::kEnvironment, key);
    LoginManager::instance()->onQuitApp(true);
}

void KVNUniversalLoginForm::slotBodyLoginResult(bool success) {
    loginSucceeded_ = success;
    if (success)
        close();
}

void KVNUniversalLoginForm::showTip(const QString& text) {
    if (std::exchange(tipShowing_, true))
        return;
    const QPointer alive(this);
    KVNCommonMsgboxWidget::showMessage(this, "提示", text, true);
    if (alive)
        tipShowing_ = false;
}

void KVNUniversalLoginForm::closeEvent(QCloseEvent* event) {
    emit sigFinalUILoginResult(loginSucceeded_);
    cKVNFrameLessWnd::closeEvent(event);
}
