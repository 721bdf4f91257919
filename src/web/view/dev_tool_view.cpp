#include "web/view/dev_tool_view.h"

#include "web/view/cef_handler.h"

#include <QResizeEvent>

namespace {

constexpr QSize kInitialSize{960, 650};

} // namespace

KVNCefDevToolView::KVNCefDevToolView() : handler_(KVNCefHandler::create(*this, *this, KVNCefHandler::Role::DevTools)) {
    setAttribute(Qt::WA_DeleteOnClose);
    resize(kInitialSize);
    connect(handler_.get(), &KVNCefHandler::cefBrowserDestroyed, this, &QWidget::close, Qt::QueuedConnection);
    handler_->CreateBrowser(kInitialSize, Qt::white);
}

KVNCefDevToolView::~KVNCefDevToolView() {
    handler_->CloseBrowser();
}

void KVNCefDevToolView::resizeEvent(QResizeEvent* event) {
    handler_->resizeBrowser(event->size());
}

void KVNCefDevToolView::closeEvent(QCloseEvent*) {
    handler_->CloseBrowser();
}
