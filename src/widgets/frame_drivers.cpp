#include "widgets/frame_drivers.h"

#include "widgets/frame_geometry.h"
#include "widgets/frameless_window.h"
#include "widgets/ui_helper.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

#include <utility>

namespace {

constexpr int kReleasePollMs = 30;
/// Leaves room for the tremor between the two clicks of a double click.
constexpr int kMoveThreshold = 3;

} // namespace

SystemFrameDriver::SystemFrameDriver(cKVNFrameLessWnd* window) : QObject(window), window_(window) {
    window_->installEventFilter(this);
    connect(&releasePoll_, &QTimer::timeout, this, [this] {
        if (KVNUIHelper::isLeftButtonDown())
            return;
        releasePoll_.stop();
        emit window_->Sig_MouseRelese();
    });
}

SystemFrameDriver::~SystemFrameDriver() {
    showBorderCursor({});
}

bool SystemFrameDriver::eventFilter(QObject* watched, QEvent* event) {
    if (watched->isWidgetType()) {
        // The native window is made when the widget is first shown, and again after a change of its flags.
        if (event->type() == QEvent::Show && window_->windowHandle())
            window_->windowHandle()->installEventFilter(this);
        else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide)
            showBorderCursor({});
        return false;
    }

    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return onPress(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return onMove(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return onRelease(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick:
        return onDoubleClick(static_cast<QMouseEvent*>(event));
    default:
        return false;
    }
}

bool SystemFrameDriver::onPress(const QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return false;
    captionPress_.reset();
    ownsPress_ = false;
    // An open pop-up needs this press in order to close.
    if (QApplication::activePopupWidget())
        return false;

    if (const Qt::Edges edges = window_->bordersAt(event->pos())) {
        ownsPress_ = true;
        if (window_->windowHandle()->startSystemResize(edges))
            awaitRelease();
    } else if (window_->isCaptionAt(event->pos())) {
        ownsPress_ = true;
        captionPress_ = event->globalPos();
    }
    return ownsPress_;
}

bool SystemFrameDriver::onMove(const QMouseEvent* event) {
    if (!event->buttons()) {
        showBorderCursor(window_->bordersAt(event->pos()));
        return false;
    }
    if (!captionPress_)
        return false;
    if ((event->globalPos() - *captionPress_).manhattanLength() > kMoveThreshold) {
        captionPress_.reset();
        if (window_->windowHandle()->startSystemMove())
            awaitRelease();
    }
    return true;
}

bool SystemFrameDriver::onRelease(const QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return false;
    captionPress_.reset();
    return std::exchange(ownsPress_, false);
}

bool SystemFrameDriver::onDoubleClick(const QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !ownsPress_)
        return false;
    const bool canMaximize = window_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint) &&
                             window_->minimumSize() != window_->maximumSize();
    if (std::exchange(captionPress_, std::nullopt) && canMaximize)
        window_->setWindowState(window_->windowState() ^ Qt::WindowMaximized);
    return true;
}

/// The window manager keeps the release to itself, so the end of the drag has to be asked for.
void SystemFrameDriver::awaitRelease() {
    releasePoll_.start(kReleasePollMs);
    emit window_->Sig_MousePress();
}

/// An override, since the widget under the border may have a cursor of its own.
void SystemFrameDriver::showBorderCursor(Qt::Edges edges) {
    if (edges == cursorEdges_)
        return;
    if (std::exchange(cursorEdges_, edges))
        QGuiApplication::restoreOverrideCursor();
    if (edges)
        QGuiApplication::setOverrideCursor(ui::cursorFor(edges));
}

MouseFrameDriver::MouseFrameDriver(cKVNFrameLessWnd* window) : QObject(window), window_(window), drag_(window) {
    window_->setAttribute(Qt::WA_Hover);
    window_->installEventFilter(this);
}

bool MouseFrameDriver::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        onPress(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseMove:
        onMove(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        onRelease();
        break;
    case QEvent::HoverMove:
        if (!pressedEdges_)
            window_->setCursor(ui::cursorFor(window_->bordersAt(static_cast<QHoverEvent*>(event)->pos())));
        break;
    default:
        break;
    }
    return false;
}

void MouseFrameDriver::onPress(const QMouseEvent* event) {
    pressGeometry_ = window_->geometry();
    pressPoint_ = event->globalPos();
    pressedEdges_ = window_->bordersAt(event->pos());
    drag_.release();
    if (!pressedEdges_ && window_->isCaptionAt(event->pos()))
        drag_.press(event);
}

void MouseFrameDriver::onMove(const QMouseEvent* event) {
    // A child may have taken the release that ended the press.
    if (!event->buttons())
        return;
    if (!drag_.move(event->globalPos()) && pressedEdges_ && event->buttons().testFlag(Qt::LeftButton)) {
        window_->setGeometry(ui::draggedGeometry(pressGeometry_, window_->geometry(), pressedEdges_,
                                                 event->globalPos() - pressPoint_, window_->minimumSize()));
    }
}

void MouseFrameDriver::onRelease() {
    pressedEdges_ = {};
    drag_.release();
    window_->unsetCursor();
    emit window_->Sig_MouseRelese();
}
