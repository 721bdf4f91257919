#include "web/view/cef_view.h"

#include "base/global_config.h"
#include "base/log.h"
#include "base/strings.h"
#include "web/engine/script_text.h"
#include "web/view/cef_handler.h"
#include "widgets/builders.h"
#include "widgets/ui_helper.h"

#include <QGuiApplication>
#include <QResizeEvent>

namespace {

constexpr std::chrono::milliseconds kResizeDelay{10};
constexpr char kRendererGaveUp[] = "页面多次异常退出，请重新启动 %1";

} // namespace

KVNCefView* KVNCefView::create(QWidget* parent) {
    return new KVNCefView(parent);
}

KVNCefView::KVNCefView(QWidget* parent) : KVNWebViewAdapter(parent), handler_(KVNCefHandler::create(*this, *this)) {
    setWindowTitle(KVNGlobalConfig::instance()->app().name);
    resize(browserSize());
    resizeTimer_.setSingleShot(true);
    resizeTimer_.setInterval(kResizeDelay);
    connect(&resizeTimer_, &QTimer::timeout, this, &KVNCefView::delayCheckWebViewSize);
    connect(this, &KVNCefView::sigFirstSizeChange, this, &KVNCefView::onFirstSizeChanged, Qt::QueuedConnection);
    connectHandler();
}

KVNCefView::~KVNCefView() {
    // The window around this view may be half destroyed, and must hear nothing more.
    handler_->disconnect(this);
    handler_->CloseBrowser();
}

void KVNCefView::connectHandler() {
    using Handler = KVNCefHandler;
    const Handler* const handler = handler_.get();
    // Queued, so that a window can still connect after `init`, and can close itself outside the browser's own calls.
    connect(handler, &Handler::cefBrowserCreated, this, &KVNCefView::onCefBrowserCreated, Qt::QueuedConnection);
    connect(handler, &Handler::cefBrowserDestroyed, this, &KVNCefView::onBrowserDetroyed, Qt::QueuedConnection);
    connect(handler, &Handler::sigRendererGaveUp, this, &KVNCefView::onRendererGaveUp);
    connect(handler, &Handler::cefBrowserLoadEnd, this, &KVNCefView::onBrowserLoadEnd);
    connect(handler, &Handler::sigNodeFocusChanged, this, &KVNCefView::slotCefNodeFocusChanged);

    connect(handler, &Handler::cefBrowserStatusChanged, this, &KVNCefView::sigWebViewStatusChanged);
    connect(handler, &Handler::cefBrowserTitleChanged, this, &KVNCefView::sigWebViewTitleChanged);
    connect(handler, &Handler::sigDevToolOpen, this, &KVNCefView::sigDevToolOpen);
    connect(handler, &Handler::sigWindowCommand, this, &KVNCefView::sigWindowCommand);
    connect(handler, &Handler::sigOnFocusIn, this, &KVNCefView::sigOnFocusIn);
    connect(handler, &Handler::sigOnFocusOut, this, &KVNCefView::sigOnFocusOut);
}

void KVNCefView::init(const QString& url) {
    if (!url.isEmpty())
        setUrl(url);
    createBrowser(browserSize());
    resize(browserSize());
}

void KVNCefView::createBrowser(const QSize& size) {
    handler_->CreateBrowser(size, QColor::fromRgba(backgroundColor()));
}

void KVNCefView::load(const QString& url, const QString& title) {
    if (startUrl_.isEmpty())
        startUrl_ = url;
    if (!title.isEmpty())
        setWindowTitle(title);
    handler_->LoadUrl(url);
    loaded_ = true;
}

void KVNCefView::navigate(const QString& url) {
    if (loaded_)
        handler_->ExecuteJavaScript("location.href=" + engine::scriptLiteral(url) + ';');
    else
        load(url);
}

void KVNCefView::setUrl(const QString& url) {
    startUrl_ = url;
    handler_->SetInitUrl(url);
}

void KVNCefView::loadCurrentUrl() {
    load(startUrl_);
}

void KVNCefView::reloadInitUrl() {
    if (handler_->hasBrowser())
        handler_->LoadUrl(startUrl_);
}

void KVNCefView::reload(bool ignoreCache) {
    handler_->Reload(ignoreCache);
}

void KVNCefView::goBack() {
    handler_->GoBack();
}

void KVNCefView::goForward() {
    handler_->GoForward();
}

void KVNCefView::setFocus(bool focus) {
    handler_->SetFocus(focus);
}

void KVNCefView::updateBrowserSize() {
    resizeTimer_.start();
}

void KVNCefView::executeJSEvent(const std::string& eventId, const std::string& data) {
    handler_->ExecuteJSEvent(eventId, data);
}

void KVNCefView::trustOriginOf(const QString& url) {
    handler_->trustOriginOf(QUrl(url));
}

QString KVNCefView::url() const {
    return handler_->url();
}

QString KVNCefView::title() const {
    return handler_->title();
}

QString KVNCefView::faviconUrl() const {
    return handler_->faviconUrl();
}

bool KVNCefView::canGoBack() const {
    return handler_->canGoBack();
}

bool KVNCefView::canGoForward() const {
    return handler_->canGoForward();
}

bool KVNCefView::isLoading() const {
    return handler_->isLoading();
}

std::string KVNCefView::handlerId() const {
    return handler_->key();
}

void KVNCefView::changeWindowSize(int width, int height, bool) {
    emit sigWindowSizeChange({width, height});
    if (firstSizePending_)
        emit sigFirstSizeChange();
    if (!parentWidget())
        resize(width, height);
}

void KVNCefView::onFirstSizeChanged() {
    if (!handler_->hasBrowser())
        return;
    firstSizePending_ = false;
    // Inside a window, the view's place is its layout's business.
    if (!parentWidget())
        KVNUIHelper::moveToCursorScreenCenter(this);
}

void KVNCefView::onMinimizedOrRestoreWindow(bool minimized) {
    LOG_INFO("KVNCefView::onMinimizedOrRestoreWindow, minized: {:d}", minimized);
    if (parentWidget())
        return;
    setVisible(!minimized);
    if (!minimized)
        activateWindow();
}

void KVNCefView::showAdapter(bool show) {
    if (show)
        QWidget::show();
}

void KVNCefView::openUrl(const std::string& url) {
    const QString text = toQString(url);
    if (isHttpUrl(text))
        load(text);
    else
        emit sigUrlLocateTo(text);
}

void KVNCefView::resizeEvent(QResizeEvent* event) {
    createBrowser(event->size());
    updateBrowserSize();
    if (rendererNotice_)
        rendererNotice_->setGeometry(rect());
}

void KVNCefView::closeEvent(QCloseEvent*) {
    LOG_INFO("KVNCefView::closeEvent,  url = {}", startUrl_);
    handler_->CloseBrowser();
}

void KVNCefView::delayCheckWebViewSize() {
    handler_->resizeBrowser(size());
}

void KVNCefView::onCefBrowserCreated() {
    if (!handler_->hasBrowser())
        return;
    updateBrowserSize();
    show();
    emit sigWebviewCreated();
}

void KVNCefView::onBrowserLoadEnd() {
    if (homeUrl().isEmpty())
        setHomeUrl(url().isEmpty() ? startUrl_ : url());
    emit sigLoadEnd();
}

void KVNCefView::onBrowserDetroyed() {
    if (!parentWidget())
        close();
    emit sigWebViewDestroyed();
}

void KVNCefView::onRendererGaveUp() {
    if (rendererNotice_)
        return;
    rendererNotice_ = ui::label(QString(kRendererGaveUp).arg(KVNGlobalConfig::instance()->app().name),
                                {.color = ui::color::kSecondaryText});
    rendererNotice_->setParent(this);
    rendererNotice_->setAlignment(Qt::AlignCenter);
    rendererNotice_->setWordWrap(true);
    rendererNotice_->setGeometry(rect());
    rendererNotice_->show();
}

void KVNCefView::slotCefNodeFocusChanged(bool editable, const QRect&) {
    setAttribute(Qt::WA_InputMethodEnabled, editable);
    if (!editable)
        return;
    setAttribute(Qt::WA_KeyCompression);
    QGuiApplication::inputMethod()->update(Qt::ImHints | Qt::ImCursorRectangle);
}
