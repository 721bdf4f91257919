#include "web/view/windows/web_browser.h"

#include "base/strings.h"
#include "web/view/cef_view.h"
#include "widgets/browser_titlebar.h"
#include "widgets/builders.h"
#include "widgets/ui_helper.h"

#include <QCloseEvent>
#include <QEvent>

namespace {

constexpr QSize kSmallSize{800, 600};
constexpr int kMargin = 2;
/// The margins and the title bar.
constexpr QSize kFrameSize{4, 38};
constexpr int kGlyphSide = 16;
constexpr char kStyle[] = "background:#F6F8FD";

QSize sizeOr(int width, int height, const QSize& fallback) {
    return {width > 0 ? width : fallback.width(), height > 0 ? height : fallback.height()};
}

void showAvailability(QLabel* button, const char* glyph, bool available) {
    button->setPixmap(ui::glyph(glyph, available ? ui::color::kText : ui::color::kDisabledText, kGlyphSide));
}

} // namespace

KVNWebBrowser::KVNWebBrowser(QWidget* parent, int width, int height, QRgb backgroundColor)
    : cKVNFrameLessWnd(parent), titleBar_(new KVNBrowserTitlebar(this, false)), view_(KVNCefView::create(this)) {
    const QSize size = sizeOr(width, height, kSmallSize);
    setMinimumSize(size.width() > kSmallSize.width() && size.height() > kSmallSize.height() ? kSmallSize : size);
    resize(size);
    setStyleSheet(kStyle);
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(this);
    setLayout(ui::column({ui::all(kMargin)}, {titleBar_, {view_, 1}}));
    setUpTitleBar();
    setUpView(backgroundColor);
}

void KVNWebBrowser::setUpTitleBar() {
    const QList<QWidget*> buttons{titleBar_->backButton(),     titleBar_->forwardButton(),  titleBar_->refreshButton(),
                                  titleBar_->minimizeButton(), titleBar_->maximizeButton(), titleBar_->closeButton()};
    for (QWidget* button : buttons)
        button->installEventFilter(this);
    setTitleBar(titleBar_);
    setIgnoreWidgets(buttons);
    slotWebviewStatusChanged();
}

void KVNWebBrowser::setUpView(QRgb backgroundColor) {
    view_->setBackgroundColor(backgroundColor);
    view_->setBrowserSize(size() - kFrameSize);
    view_->init();
    connect(view_, &KVNWebViewAdapter::sigWebViewStatusChanged, this, &KVNWebBrowser::slotWebviewStatusChanged);
    connect(view_, &KVNWebViewAdapter::sigWebViewTitleChanged, this, &KVNWebBrowser::slotWebviewTitleChanged);
    connect(view_, &KVNWebViewAdapter::sigWebViewDestroyed, this, &QWidget::close);
    connect(view_, &KVNWebViewAdapter::sigWindowCommand, this, &KVNWebBrowser::slotWebCommand);
}

KVNWebBrowser* KVNWebBrowser::openUrl(const QString& url, int width, int height, const QString& title) {
    auto* window = new KVNWebBrowser(nullptr, kUsualSize.width(), kUsualSize.height());
    window->preferredSize = sizeOr(width, height, kUsualSize);
    window->resize(window->preferredSize);
    window->setTitle(title);
    window->loadUrl(url);
    window->registerAs(newUuidString());
    KVNUIHelper::moveToCursorScreenCenter(window);
    KVNUIHelper::bringToFront(window);
    return window;
}

void KVNWebBrowser::loadUrl(const QString& url) {
    view_->load(url);
}

void KVNWebBrowser::setTitle(const QString& title) {
    fixedTitle_ = title;
    showTitle(title);
}

void KVNWebBrowser::showTitle(const QString& title) {
    titleBar_->pageTitle()->setText(title);
    setWindowTitle(title);
}

void KVNWebBrowser::setNavigationHidden(bool hidden) {
    for (QWidget* button : {titleBar_->backButton(), titleBar_->forwardButton(), titleBar_->refreshButton()})
        button->setHidden(hidden);
}

void KVNWebBrowser::closeEvent(QCloseEvent* event) {
    if (hideOnClose && !isClosing()) {
        hide();
        event->ignore();
    } else {
        // The window is deleted later, and must not be found again meanwhile.
        unregister();
    }
}

bool KVNWebBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease)
        onButtonClicked(watched);
    return cKVNFrameLessWnd::eventFilter(watched, event);
}

void KVNWebBrowser::onButtonClicked(const QObject* button) {
    if (button == titleBar_->closeButton())
        close();
    else if (button == titleBar_->minimizeButton())
        showMinimized();
    else if (button == titleBar_->maximizeButton())
        isMaximized() ? showNormal() : showMaximized();
    else if (button == titleBar_->refreshButton())
        view_->reload(true);
    else if (button == titleBar_->forwardButton())
        view_->goForward();
    else if (button == titleBar_->backButton())
        view_->goBack();
}

void KVNWebBrowser::slotWebviewStatusChanged() {
    showAvailability(titleBar_->backButton(), "totheleft_line", view_->canGoBack());
    showAvailability(titleBar_->forwardButton(), "right_line", view_->canGoForward());
}

void KVNWebBrowser::slotWebviewTitleChanged(const QString& title) {
    if (fixedTitle_.isEmpty())
        showTitle(title);
}

void KVNWebBrowser::slotWebCommand(const QString& method) {
    if (isWindowCommand(method, "minimizeWindow"))
        showMinimized();
    else if (isWindowCommand(method, "maximumWindow"))
        showMaximized();
    else if (isWindowCommand(method, "closeWindow"))
        close();
}
