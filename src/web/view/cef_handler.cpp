#include "web/view/cef_handler.h"

#include "base/log.h"
#include "base/strings.h"
#include "web/engine/page_view.h"
#include "web/view/dev_tool_view.h"
#include "web/view/js_delegate.h"

#include <QMenu>
#include <QTimer>

using engine::PageView;
using namespace std::chrono_literals;

namespace {

// A page whose renderer dies more often than this within the span is not loaded again.
constexpr size_t kReloadsWithinSpan = 3;
constexpr auto kRendererEndSpan = 1min;

} // namespace

std::shared_ptr<KVNCefHandler> KVNCefHandler::create(QWidget& host, KVNWindowHolderDelegate& holder, Role role) {
    // The last reference may be a worker's.
    return {new KVNCefHandler(host, holder, role), std::mem_fn(&QObject::deleteLater)};
}

KVNCefHandler::KVNCefHandler(QWidget& host, KVNWindowHolderDelegate& holder, Role role)
    : key_(newUuidString()), role_(role), proxy_(KVNProxyManager::instance()->config()), host_(&host),
      holder_(&holder) {}

void KVNCefHandler::CreateBrowser(const QSize& size, const QColor& background) {
    if (browser_ || !host_)
        return;
    LOG_DEBUG("[CEF]  start create browser, init url is {}, size({}, {})", initialUrl_, size.width(), size.height());
    checkProxySettings();
    browser_ = new PageView(host_);
    browser_->setPolicy(this);
    browser_->setBackgroundColor(background);
    browser_->resize(size);
    browser_->show();
    host_->setFocusProxy(browser_);
    connectBrowser();
    if (!isDevTools())
        installBridge();

    emit cefBrowserCreated();
    LOG_DEBUG("[CEF] cef control created, url is {}, uuid: {}", initialUrl_, key_);
    KVNJSDelegate::current().addHandler(key_, shared_from_this());
    LoadUrl(initialUrl_);
}

void KVNCefHandler::connectBrowser() {
    connect(browser_, &PageView::loadFinished, this, &KVNCefHandler::onLoadFinished);
    // A navigation within the document changes the history without a load.
    connect(browser_, &PageView::urlChanged, this, &KVNCefHandler::cefBrowserStatusChanged);
    connect(browser_, &PageView::titleChanged, this, [this](const QString& title) {
        title_ = title;
        emit cefBrowserTitleChanged(title);
    });
    connect(browser_, &PageView::iconUrlChanged, this, [this](const QUrl& url) {
        if (url.isEmpty())
            return;
        faviconUrl_ = url.toString();
        emit cefBrowserFaviconURL(faviconUrl_);
    });
    connect(browser_, &PageView::focusChanged, this,
            [this](bool focused) { emit focused ? sigOnFocusIn() : sigOnFocusOut(); });
    connect(browser_, &PageView::closeRequested, this, &KVNCefHandler::CloseBrowser);
    connect(browser_, &PageView::rendererTerminated, this, &KVNCefHandler::onRendererTerminated);
    connect(browser_, &PageView::popupRequested, this, &KVNCefHandler::openPopup);
    connect(browser_, &PageView::keyPressed, this, &KVNCefHandler::onKeyPressed);
    connect(browser_, &PageView::aboutToPaste, this, &KVNCefHandler::PreProcessCtrlVEvent);
    connect(browser_, &PageView::aboutToShowMenu, this, &KVNCefHandler::extendMenu);
}

void KVNCefHandler::CloseBrowser() {
    if (!browser_)
        return;
    if (devTools_)
        devTools_->close();
    PageView* const browser = std::exchange(browser_, nullptr);
    host_ = nullptr;
    holder_ = nullptr;
    browser->disconnect(this);
    browser->setPolicy(nullptr);
    // This may be one of the browser's own calls.
    browser->deleteLater();
    KVNJSDelegate::current().removeHandler(key_);
    emit cefBrowserDestroyed();
}

void KVNCefHandler::resizeBrowser(const QSize& size) {
    if (browser_)
        browser_->resize(size);
}

void KVNCefHandler::withBrowser(std::function<void()> work) {
    QMetaObject::invokeMethod(this, [this, work = std::move(work)] {
        if (browser_)
            work();
    });
}

void KVNCefHandler::LoadUrl(const QString& url) {
    initialUrl_ = url;
    if (!browser_)
        LOG_DEBUG("browser is not ready. url is: {}", url);
    else if (!url.isEmpty())
        browser_->load(QUrl(url));
}

void KVNCefHandler::GoBack() {
    if (browser_ && !isLoading())
        browser_->goBack();
}

void KVNCefHandler::GoForward() {
    if (browser_ && !isLoading())
        browser_->goForward();
}

void KVNCefHandler::Reload(bool ignoreCache) {
    if (browser_ && !isLoading())
        browser_->reload(ignoreCache);
}

void KVNCefHandler::SetFocus(bool focus) {
    withBrowser([this, focus] { browser_->setPageFocus(focus); });
}

QString KVNCefHandler::url() const {
    return browser_ ? browser_->url().toString(QUrl::FullyEncoded) : QString();
}

bool KVNCefHandler::isLoading() const {
    return browser_ && browser_->isLoading();
}

bool KVNCefHandler::canGoBack() const {
    return browser_ && browser_->canGoBack();
}

bool KVNCefHandler::canGoForward() const {
    return browser_ && browser_->canGoForward();
}

void KVNCefHandler::onLoadFinished(bool succeeded) {
    if (succeeded)
        emit cefBrowserLoadEnd();
    else
        LOG_WARN("[CEF]  OnLoadError, init url is {}, error is {}", url(), "failed or cancelled");
    emit cefBrowserStatusChanged();
}

void KVNCefHandler::onRendererTerminated(int status) {
    LOG_ERROR("[CEF] OnRenderProcessTerminated:{}", status);
    // Without its renderer the page shows nothing and answers nothing. Loaded again at the address where it was, it
    // can take the user back to where they were; but a page that dies as soon as it is back would only load again.
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(rendererEnds_, [&](auto end) { return now - end > kRendererEndSpan; });
    rendererEnds_.push_back(now);
    if (rendererEnds_.size() > kReloadsWithinSpan) {
        LOG_ERROR("[CEF] the page's renderer keeps ending, and the page is not loaded again: {}", url());
        browser_->hide();
        emit sigRendererGaveUp();
        return;
    }
    LOG_WARN("[CEF] the page is loaded again: {}", url());
    // Later than the browser's report of the end, and as a load of the address: a reload there brought nothing back.
    QTimer::singleShot(0, this, [this, address = browser_->url()] {
        if (browser_)
            browser_->load(address);
    });
}
