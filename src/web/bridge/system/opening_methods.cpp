// Opening something outside the calling page: a link, a web application, a chat.

#include "base/digest.h"
#include "base/files.h"
#include "base/log.h"
#include "base/shell_actions.h"
#include "base/strings.h"
#include "web/bridge/calls.h"
#include "web/bridge/params.h"
#include "web/bridge/system/method_groups.h"
#include "web/bridge/system/system_module.h"
#include "web/view/page_trust.h"
#include "web/view/windows/web_browser.h"
#include "widgets/placement.h"
#include "widgets/ui_helper.h"

#include <QScreen>

using bridge::Params;

namespace {

constexpr QSize kAppWindowSize{1280, 650};

/// The file's URL; empty when it cannot be written.
QString writeHtmlContentToAppTempFile(const QByteArray& html) {
    const QString path = PageTrust::htmlContentFolder() + hashHex(html, QCryptographicHash::Md5) + ".html";
    if (!makePath(PageTrust::htmlContentFolder()))
        LOG_ERROR("writeHtmlContentToAppTempFile: mkpath failed {}", PageTrust::htmlContentFolder());
    else if (!writeWholeFile(path, html))
        LOG_ERROR("writeHtmlContentToAppTempFile: write incomplete {}", path);
    else
        return QUrl::fromLocalFile(path).toString();
    return {};
}

QString decodeEncodedUrl(const std::string& url) {
    const std::string lower = toLowerString(url);
    return toQString(lower.starts_with("https%3a") || lower.starts_with("http%3a") ? urlPercentDecode(url) : url);
}

QRect availableAreaOf(const QWidget& window) {
    return ui::screenAt(window.geometry().center())->availableGeometry();
}

void centerOnScreenOf(QWidget& window, const QWidget& reference) {
    window.move(ui::centeredIn(availableAreaOf(reference), window.size()));
    KVNUIHelper::bringToFront(&window);
}

QSize askedSize(const Params& params, const QSize& fallback) {
    const QSize asked(params.int32("width"), params.int32("height"));
    return {asked.width() > 0 ? asked.width() : fallback.width(),
            asked.height() > 0 ? asked.height() : fallback.height()};
}

KVNWebBrowser* findBrowser(const std::string& key) {
    return dynamic_cast<KVNWebBrowser*>(KVNQWidgetAssistant::findByKey(key));
}

void innerOpenUrl(const QString& url, const Params& params) {
    const std::string key = url.toLower().toStdString();
    const QWidget* const mainWindow = ShellActions::current().mainWidget();
    KVNWebBrowser* window = findBrowser(key);
    if (window) {
        LOG_INFO("[JS Module] KVNJSProcSystemModule::OpenUrl---- find openned window..., url: {}", url.toStdString());
        if (url.isEmpty())
            return;
        KVNUIHelper::bringToFront(window);
        if (key.starts_with("file:"))
            window->loadUrl(url);
    } else if (mainWindow) {
        const QSize size =
            params.flag("fullWindow") ? availableAreaOf(*mainWindow).size() : askedSize(params, mainWindow->size());
        window = new KVNWebBrowser(nullptr, size.width(), size.height());
        window->preferredSize = size;
        window->registerAs(params.flag("uniqueWindow") ? key : newUuidString());
        window->setWindowFlag(Qt::WindowStaysOnTopHint, params.flag("topmost"));
        window->loadUrl(url);
        centerOnScreenOf(*window, *mainWindow);
    } else {
        return;
    }
    window->setTitle(toQString(params.text("title")));
    window->setNavigationHidden(params.flag("hideNavi"));
}

/// Answered only when it shows a preloaded window.
void openUrl(const KVNJSProcSystemModule& module, const KVNWebJSDataPtr& call) {
    const Params params = systemParams(*call);
    const QByteArray html = QByteArray::fromStdString(params.text("htmlContent"));
    const QString url = html.isEmpty() ? decodeEncodedUrl(params.text("url")) : writeHtmlContentToAppTempFile(html);
    if (url.isEmpty() && !html.isEmpty())
        return;

    if (KVNWebBrowser* const preloaded = module.preloadedWindow(url)) {
        if (const QWidget* mainWindow = ShellActions::current().mainWidget()) {
            centerOnScreenOf(*preloaded, *mainWindow);
            bridge::answer(call);
        }
    } else if (!html.isEmpty() || params.flag("inner") || url.contains("innerBrowser=true")) {
        innerOpenUrl(url, params);
    } else {
        KVNUIHelper::shellOpen(url);
    }
}

/// One window for each application and organisation, in which the application's own origin may use the bridge.
void openApp(const KVNWebJSDataPtr& call) {
    const Params params = systemParams(*call);
    bridge::answer(call);
    const QString url = decodeEncodedUrl(params.text("url"));
    const std::string appId = params.text("appId");
    const std::string key =
        fmt::format("{}_|_{}", appId.empty() ? url.toStdString() : appId, params.int64("orgId", -1));

    KVNWebBrowser* window = findBrowser(key);
    if (window) {
        LOG_INFO("[JS Module] KVNJSProcSystemModule::OpenApp---- find last window..., id: {}", key);
        if (url.isEmpty())
            return;
        KVNUIHelper::bringToFront(window);
        if (window->currentUrl() != url)
            window->loadUrl(url);
    } else {
        LOG_INFO("[JS Module] KVNJSProcSystemModule::OpenApp---- create window..., id: {}", key);
        const QSize size = askedSize(params, kAppWindowSize);
        window = KVNWebBrowser::openUrl(url, size.width(), size.height(), toQString(params.text("title")));
        window->registerAs(key);
    }
    window->view().trustOriginOf(url);
}

void openChat(const KVNWebJSDataPtr& call) {
    const Params params = systemParams(*call);
    const qint64 groupId =
        params["groupId"].is_number() ? jsonToWholeNumber(params["groupId"]).value_or(0) : params.int64("groupId");
    const QString uid = params["uid"].is_string() ? toQString(params.text("uid")) : QString();
    KVNUIHelper::shellOpen(groupId > 0 ? "korvaneoa://openchat?groupid=" + QString::number(groupId)
                                       : "korvaneoa://openchat?uid=" + QString(QUrl::toPercentEncoding(uid)));
    bridge::answer(call);
}

} // namespace

void registerOpeningMethods(KVNJSProcSystemModule& module) {
    module.registerGuiMethod("openUrl", std::bind_front(openUrl, std::cref(module)));
    module.registerGuiMethod("openApp", openApp);
    module.registerGuiMethod("openChat", openChat);
    // The main window has no tabs, so it only comes to the front.
    module.registerShellRequest("openNewTab", &ShellActions::onShowMainView);
    module.registerShellRequest("openChargePage", &ShellActions::openChargePage);
    module.registerFixedAnswer("showKnowledgeBase", "{}");
}
