#include "app/homepage/account_bar.h"

#include "agent/node_server_mgr.h"
#include "app/homepage/hover_watch.h"
#include "app/homepage/main_window.h"
#include "app/homepage/quota_presenter.h"
#include "app/homepage/settings_presenter.h"
#include "app/login/login_manager.h"
#include "base/global_config.h"
#include "base/log.h"
#include "net/http/api_request.h"
#include "widgets/browser_titlebar.h"
#include "widgets/identity_switch_popup.h"
#include "widgets/message_box_popup.h"
#include "widgets/toast_message.h"

#include <QApplication>
#include <QJsonDocument>
#include <QMouseEvent>

namespace {

constexpr char kUserGuidePath[] = "rivivi-cgw/ai-saas-hub/user/config/get?configKey=guide";
constexpr const char* kUserGuideSteps[] = {"1", "2", "3", "4"};

bool hasGuideStepLeft(const QString& config) {
    QJsonParseError error;
    const QJsonDocument steps = QJsonDocument::fromJson(config.toUtf8(), &error);
    if (!steps.isObject()) {
        LOG_ERROR("parse user guide config failed. {}", error.errorString());
        return false;
    }
    return std::ranges::any_of(kUserGuideSteps, [&](const char* step) { return !steps[step].toBool(); });
}

QString displayName() {
    const QString nickname = LoginManager::instance()->getNickName();
    return nickname.isEmpty() ? LoginManager::instance()->getUserName() : nickname;
}

} // namespace

AccountBar::AccountBar(MainWindowV2* window, KVNBrowserTitlebar* titleBar, UpdatePresenter* updates)
    : QObject(window), window_(window), titleBar_(titleBar), quota_(new QuotaPresenter(titleBar)),
      settings_(new SettingsPresenter(titleBar, updates)) {
    connect(quota_, &QuotaPresenter::walletActionClicked, window, &MainWindowV2::fireWalletAction);
    connect(quota_, &QuotaPresenter::adminPageRequested, window, &MainWindowV2::slotOpenAdminPage);
    connect(LoginManager::instance(), &LoginManager::sigUserTypeChanged, this, &AccountBar::slotUserTypeChanged);
    connect(window, &MainWindowV2::sigUserLogout, this, &AccountBar::closeMessageBoxPopup);
    qApp->installEventFilter(this);
}

void AccountBar::refresh() {
    refreshAvatar();
    requestUserGuideConfig();
    quota_->requestQuota();
}

void AccountBar::refreshAvatar() {
    titleBar_->setIdentity(LoginManager::instance()->getOrgType(), displayName());
    titleBar_->setIdentitySwitchable(true);
}

void AccountBar::requestUserGuideConfig() {
    titleBar_->setUserGuideVisible(false);
    KVNCommonApiRequest::get(kUserGuidePath, this,
                             [this](bool succeed, const QString& message, const QJsonObject& answer) {
                                 if (succeed)
                                     titleBar_->setUserGuideVisible(hasGuideStepLeft(answer["data"].toString()));
                                 else
                                     LOG_ERROR("get user guide config failed. {}", message);
                             });
}

bool AccountBar::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        settings_->onMousePress(static_cast<QMouseEvent*>(event)->globalPos());
        break;
    case QEvent::MouseButtonRelease:
        if (titleBar_->isInIdentityTrigger(watched))
            showIdentityPopup();
        break;
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        onHover(watched, event);
        break;
    default:
        break;
    }
    return false;
}

void AccountBar::onHover(const QObject* watched, const QEvent* event) {
    const bool entered = event->type() == QEvent::Enter;
    if (entered && titleBar_->isInQuotaArea(watched)) {
        settings_->hideSettingsPopup();
        quota_->showQuotaPopup();
    } else if (entered && titleBar_->isInMessageBoxEntry(watched)) {
        showMessageBoxPopup();
    } else if (titleBar_->isAvatarHoverEvent(watched, event)) {
        settings_->showSettingsPopup();
    }
}

void AccountBar::slotWebViewFocusIn() {
    quota_->closePopups();
    settings_->hideSettingsPopup();
    if (identityPopup_)
        identityPopup_->close();
}

void AccountBar::showMessageBoxPopup() {
    if (!messageBoxPopup_) {
        using Popup = KVNMessageBoxPopup;
        messageBoxPopup_ = new Popup(window_);
        new HoverWatch(messageBoxPopup_, titleBar_->messageBoxEntry());
        connect(messageBoxPopup_, &Popup::sigOpenUrl, window_, &MainWindowV2::openMessageUrl);
        connect(messageBoxPopup_, &Popup::sigOpenTextMessage, window_, &MainWindowV2::showTextNotice);
        connect(messageBoxPopup_, &Popup::sigAllMarkedRead, window_, &MainWindowV2::pollMessageHint);
        connect(messageBoxPopup_, &Popup::sigMessageMarkedRead, window_, &MainWindowV2::pollMessageHint);
    }
    if (!messageBoxPopup_->isVisible())
        messageBoxPopup_->popupAt(titleBar_->messageBoxEntry());
}

void AccountBar::closeMessageBoxPopup() {
    if (messageBoxPopup_)
        messageBoxPopup_->close();
}

void AccountBar::showIdentityPopup() {
    settings_->hideSettingsPopup();
    if (!identityPopup_) {
        using Popup = KVNIdentitySwitchPopup;
        identityPopup_ = new Popup(window_);
        connect(identityPopup_, &Popup::sigSelectPersonal, this, [this] { switchOrgType(LoginData::kPersonal); });
        connect(identityPopup_, &Popup::sigSelectEnterprise, this, [this] { switchOrgType(LoginData::kEnterprise); });
    }
    const LoginManager& login = *LoginManager::instance();
    identityPopup_->setAvatarText(displayName());
    identityPopup_->setEnterpriseSelected(login.getOrgType() != LoginData::kPersonal);
    identityPopup_->setEnterpriseRowVisible(!login.hasNoEnterprise());
    identityPopup_->popupBelow(titleBar_->myArea(), window_);
}

void AccountBar::switchOrgType(int type) {
    if (type != LoginManager::instance()->getOrgType())
        LoginManager::instance()->switchOrg(KVNGlobalConfig::newUuid(), type);
    identityPopup_->close();
}

void AccountBar::slotUserTypeChanged(bool succeed, int /*user_type*/, const QString& /*req_seq_id*/,
                                     const QString& err_msg) {
    if (!succeed) {
        auto* toast = new KVNToastMessage(window_);
        toast->setText(err_msg.isEmpty() ? tr("切换失败") : err_msg);
        toast->show();
        return;
    }
    // The agent works with the login that it was started with.
    KVNNodeServerMgr::instance()->stopNodeServer(true);
    refresh();
    window_->getSideBarMenuInfo();
    quota_->closePopups();
    closeMessageBoxPopup();
    settings_->discardSettingsPopup();
}
