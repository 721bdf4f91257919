// What the main window and its page say to each other outside the bridge's modules.

#include "app/homepage/account_bar.h"
#include "app/homepage/admin_page.h"
#include "app/homepage/agent_windows.h"
#include "app/homepage/main_window.h"
#include "app/homepage/quota_presenter.h"
#include "app/homepage/splash_screen.h"
#include "app/login/login_manager.h"
#include "base/global_config.h"
#include "base/log.h"
#include "base/qt_json.h"
#include "net/http/api_request.h"
#include "web/bridge/js_process_manager.h"
#include "web/view/web_view_adapter.h"
#include "web/view/windows/web_browser.h"
#include "widgets/system_toast_window.h"
#include "widgets/ui_helper.h"

namespace {

constexpr char kHomePage[] = "ai-agent-new/#/pc-jump";
constexpr char kSideBarPath[] = "rivivi-cgw/baas-authlink-facade/protal/desk/config/style/get";

QString fullUrl(const QString& path) {
    return KVNGlobalConfig::instance()->getFullUrl(path);
}

bool isWebUrl(const QString& url) {
    return url.startsWith("http://", Qt::CaseInsensitive) || url.startsWith("https://", Qt::CaseInsensitive);
}

bool haveSameHost(const QUrl& first, const QUrl& second) {
    return first.isValid() && second.isValid() && !first.host().isEmpty() && first.host() == second.host();
}

QJsonObject sideBarOwner() {
    const LoginManager& login = *LoginManager::instance();
    const bool personal = login.getOrgType() == LoginData::kPersonal;
    return {{"belongCode", personal ? KVNGlobalConfig::instance()->defaultBelongCode() : login.getOrgCode()},
            {"belongType", personal || login.isSiteRole() ? "SITE" : "TENANT"}};
}

/// The pages are handed the desk of the tenant or site, the first of the answer's "data", which holds "menuConfig".
void keepSideBar(const QJsonObject& answer) {
    const QJsonObject desk = answer["data"][0].toObject();
    if (!answer.isEmpty())
        KVNGlobalConfig::instance()->setMenuConfig(desk);
    LOG_DEBUG("===menu config obj: {}", QJsonDocument(answer).toJson(QJsonDocument::Compact));
    LOG_DEBUG("menu config arr: {}", QJsonDocument::fromJson(desk["menuConfig"].toString().toUtf8()).toJson());
}

} // namespace

void MainWindowV2::getSideBarMenuInfo() {
    LOG_INFO("[UI] start get side bar info...");
    auto* request = new KVNCommonApiRequest(kSideBarPath);
    request->parameters = sideBarOwner();
    request->start(this, [this](bool succeed, const QString& message, const QJsonObject& answer) {
        if (quitting_)
            return;
        if (succeed)
            keepSideBar(answer);
        else
            LOG_ERROR("get menu config failed, {}", message);
        loadHomePage();
    });
}

void MainWindowV2::loadHomePage() {
    LOG_INFO("[UI] load home page url.....");
    webView_->navigate(fullUrl(kHomePage));
}

void MainWindowV2::onWebLoaded() {
    LOG_INFO("[UI] main window web load end....");
    // The start is over, and its story should not wait in a buffer for whoever follows the log.
    LogHolder::instance()->flush();
    KVNSystemToastWindow::setToastEnabled(true);
    if (splash_)
        splash_->finish();
    KVNJSProcessManager::instance()->onJSEventCall("system.mainwindow.locationchanged", "{}");
}

void MainWindowV2::slotWebCommand(const QString& method, const QString& /*param*/) {
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"minimizeWindow", [this] { showMinimized(); }},
        {"maximumWindow", [this] { showMaximized(); }},
        {"closeWindow", [this] { close(); }},
        {"webLoaded", [this] { onWebLoaded(); }},
        {"rechargeSucceed", [this] { account_->quota()->requestQuota(); }},
        {"pinAgentsUpdated",
         [this] {
             if (agentWindows_)
                 agentWindows_->reloadDock();
         }},
    };
    for (const auto& [name, run] : commands) {
        if (!quitting_ && method.compare(name, Qt::CaseInsensitive) == 0)
            run();
    }
}

void MainWindowV2::loadPageUrl(const QString& url) {
    if (isWebUrl(url))
        webView_->navigate(url);
    else if (url.startsWith('/'))
        webView_->navigate(fullUrl(url));
}

void MainWindowV2::openMessageUrl(const QString& title, const QString& url) {
    if (url.isEmpty())
        return;
    // Any other scheme, "javascript:" above all, would act with the rights of the page that is here.
    if (isWebUrl(url) && (webView_->url().isEmpty() || haveSameHost(webView_->url(), url))) {
        webView_->navigate(url);
        KVNUIHelper::bringToFront(this);
    } else {
        KVNWebBrowser::openUrl(url, 0, 0, title);
    }
}

void MainWindowV2::slotOpenAdminPage() {
    openAdminPage();
}

void MainWindowV2::fireWalletAction(const QString& type) {
    webView_->executeJSEvent("wallet.action", compactJson({{"action", "click"}, {"type", type}}).toStdString());
}

void MainWindowV2::switchTabToIndex(const QString& param) {
    if (const QString url = parseObject(param.toUtf8()).value("url").toString(); !url.isEmpty())
        LOG_INFO("[UI] switchTabToIndex, url is: {}", url);
    else
        LOG_INFO("[UI] switchTabToIndex, param is: {}", param);
}
