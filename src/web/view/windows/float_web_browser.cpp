#include "web/view/windows/float_web_browser.h"

#include "web/view/cef_view.h"
#include "widgets/builders.h"

#include <QCloseEvent>

namespace {

constexpr QRgb kPageBackground = 0xFFF1F3FF;

} // namespace

KVNFloatWebBrowser::KVNFloatWebBrowser(QWidget* owner, const QSize& size, const QString& url)
    : KVNForceCloseWidget(owner), view_(KVNCefView::create(this)) {
    // On X11 only a tool window is kept above its owner and out of the task bar.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet("background:white");
    resize(size);
    setLayout(ui::column({}, {view_}));

    view_->setBrowserSize(size);
    view_->setBackgroundColor(kPageBackground);
    view_->init();
    view_->load(url);
    connect(view_, &KVNWebViewAdapter::sigWindowCommand, this, &KVNFloatWebBrowser::sigWindowCommand);
}

void KVNFloatWebBrowser::closeEvent(QCloseEvent* event) {
    event->setAccepted(forceClose);
}
