#include "web/engine/page_view.h"

#include "web/engine/input_view.h"
#include "web/engine/page.h"
#include "web/engine/page_channel.h"
#include "web/engine/profile.h"

#include <QVBoxLayout>
#include <QWebEngineHistory>

namespace engine {
namespace {

constexpr int kFullProgress = 100;

} // namespace

PageView::PageView(QWidget* parent) : QWidget(parent), view_(new InputView(*this)), page_(new Page(*this, view_)) {
    view_->setPage(page_);
    setFocusProxy(view_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(view_);
    relaySignals();
}

void PageView::relaySignals() {
    connect(page_, &Page::loadStarted, this, [this] { loading_ = true; });
    // A navigation within the document can start a load that never reports its end.
    connect(page_, &Page::loadProgress, this, [this](int progress) { loading_ = progress < kFullProgress; });
    connect(page_, &Page::loadFinished, this, [this](bool succeeded) {
        loading_ = false;
        emit loadFinished(succeeded);
    });
    connect(page_, &Page::renderProcessTerminated, this, [this](int status, int exitCode) {
        writeErrorLog(QString("the renderer has ended with status %1 and code %2").arg(status).arg(exitCode));
        emit rendererTerminated(status);
    });
    connect(page_, &Page::urlChanged, this, &PageView::urlChanged);
    connect(page_, &Page::titleChanged, this, &PageView::titleChanged);
    connect(page_, &Page::iconUrlChanged, this, &PageView::iconUrlChanged);
    connect(page_, &Page::windowCloseRequested, this, &PageView::closeRequested);
    connect(&page_->channel(), &PageChannel::messageReceived, this, &PageView::messageReceived);
}

void PageView::setPolicy(PagePolicy* policy) {
    page_->setPolicy(policy);
}

void PageView::addFrameScript(const QString& source) {
    page_->channel().addFrameScript(source);
}

void PageView::setBackgroundColor(const QColor& color) {
    page_->setBackgroundColor(color);
}

void PageView::load(const QUrl& url) {
    // That is no page to load: it would run in the one that is here, with its rights.
    if (url.scheme() != "javascript")
        page_->setUrl(url);
}

void PageView::showContent(const QByteArray& content, const QByteArray& contentType, const QUrl& url) {
    page_->setContent(content, contentType, url);
}

void PageView::goBack() {
    page_->triggerAction(Page::Back);
}

void PageView::goForward() {
    page_->triggerAction(Page::Forward);
}

void PageView::reload(bool ignoreCache) {
    page_->triggerAction(ignoreCache ? Page::ReloadAndBypassCache : Page::Reload);
}

void PageView::download(const QUrl& url) {
    page_->download(url);
}

void PageView::inspect(PageView& inspected) {
    page_->setInspectedPage(inspected.page_);
}

void PageView::setPageFocus(bool focused) {
    if (focused)
        view_->setFocus();
    else
        view_->clearFocus();
}

QUrl PageView::url() const {
    return page_->url();
}

QUrl PageView::documentOrigin() const {
    return page_->channel().documentOrigin();
}

int PageView::documentNumber() const {
    return page_->channel().documentNumber();
}

bool PageView::canGoBack() const {
    return page_->history()->canGoBack();
}

bool PageView::canGoForward() const {
    return page_->history()->canGoForward();
}

void PageView::runScript(const QString& script) {
    page_->runJavaScript(script);
}

void PageView::runScriptAtOrigin(QString script) {
    page_->runJavaScript(page_->channel().onlyAtOrigin(std::move(script)));
}

} // namespace engine
