#include "widgets/frameless_window.h"

#include "widgets/frame_drivers.h"
#include "widgets/frame_geometry.h"
#include "widgets/placement.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

namespace {

constexpr int kScreenSettleMs = 300;

} // namespace

cKVNFrameLessWnd::cKVNFrameLessWnd(QWidget* parent, bool canMaximize, bool allowNative)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      native_(allowNative) {
    qRegisterMetaType<emResizeEnv>("cKVNFrameLessWnd::emResizeEnv");
    setWindowFlag(Qt::WindowMaximizeButtonHint, canMaximize);
    ui::keepPlaceWhileMapping(this);
    if (native_)
        new SystemFrameDriver(this);
    else
        new MouseFrameDriver(this);
    connect(this, &cKVNFrameLessWnd::Sig_MousePress, this, [this] { inSizeMove_ = true; });
    connect(this, &cKVNFrameLessWnd::Sig_MouseRelese, this, [this] { inSizeMove_ = false; });

    screenChangeTimer_.setSingleShot(true);
    connect(&screenChangeTimer_, &QTimer::timeout, this, [this] { refreshGeometry(EnvScreenChanged); });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &cKVNFrameLessWnd::On_ScreenRemoved);
    followScreen();
}

bool cKVNFrameLessWnd::setTitleBar(QWidget* first, QWidget* second) {
    const auto take = [this](QPointer<QWidget>& caption, QWidget* widget) {
        const bool isOurs = !widget || isAncestorOf(widget);
        if (isOurs)
            caption = widget;
        return isOurs;
    };
    take(captions_[1], second);
    return take(captions_[0], first);
}

void cKVNFrameLessWnd::setIgnoreWidgets(const QList<QWidget*>& widgets) {
    ignoreWidgets_ = {widgets.begin(), widgets.end()};
}

Qt::Edges cKVNFrameLessWnd::bordersAt(const QPoint& point) const {
    if (!resizeEnabled_ || fillsScreen())
        return {};
    Qt::Orientations resizable;
    resizable.setFlag(Qt::Horizontal, minimumWidth() != maximumWidth());
    resizable.setFlag(Qt::Vertical, minimumHeight() != maximumHeight());
    // The system's borders are measured in device pixels.
    return ui::edgesAt(point, size(), native_ ? qRound(padding_ / devicePixelRatioF()) : padding_, resizable);
}

bool cKVNFrameLessWnd::isCaptionAt(const QPoint& point) const {
    const auto holdsPoint = [&](const QWidget* caption) {
        return caption && isAncestorOf(caption) && caption->rect().contains(caption->mapFrom(this, point));
    };
    return moveEnabled_ && !isFullScreen() && std::ranges::any_of(captions_, holdsPoint) &&
           !isOnIgnoredWidget(childAt(point));
}

bool cKVNFrameLessWnd::isOnIgnoredWidget(const QWidget* widget) const {
    return std::any_of(ignoreWidgets_.begin(), ignoreWidgets_.end(), [widget](const QWidget* ignored) {
        return ignored && !ignored->isHidden() && ignored->isAncestorOf(widget);
    });
}

void cKVNFrameLessWnd::moveToScreenCenter(QWidget* widget) {
    if (const QScreen* screen = widget->screen())
        widget->move(ui::centeredIn(screen->geometry(), widget->size()));
}

bool cKVNFrameLessWnd::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
        rememberNormalSize(static_cast<QResizeEvent*>(event)->size());
        break;
    case QEvent::WindowStateChange:
        onStateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState());
        break;
    case QEvent::ScreenChangeInternal:
        onScreenChanged();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void cKVNFrameLessWnd::rememberNormalSize(const QSize& size) {
    // A window manager may report the maximised size before it reports the state.
    const bool looksMaximized = screen() && (size == screen()->availableSize() || size == screen()->size());
    if (windowState() == Qt::WindowNoState && !screenChangeTimer_.isActive() && !looksMaximized)
        normalSize_ = size;
}

void cKVNFrameLessWnd::onStateChanged(Qt::WindowStates oldState) {
    if (native_ && windowState() == Qt::WindowNoState && normalSize_.isValid())
        resize(normalSize_);
    emit Sig_WindowStateChange(oldState, windowState());
}

void cKVNFrameLessWnd::onScreenChanged() {
    // When a screen goes away, Qt moves its windows first and announces the removal afterwards.
    QTimer::singleShot(0, this, &cKVNFrameLessWnd::followScreen);
    if (native_)
        screenChangeTimer_.start(kScreenSettleMs);
}

void cKVNFrameLessWnd::followScreen() {
    disconnect(dpiConnection_);
    screen_ = screen();
    if (!screen_)
        return;
    dpiConnection_ = connect(screen_, &QScreen::logicalDotsPerInchChanged, this, [this] {
        if (!inSizeMove_)
            refreshGeometry(EnvDpiChanged);
    });
}

void cKVNFrameLessWnd::On_ScreenRemoved(QScreen* oldScreen) {
    if (oldScreen != screen_)
        return;
    followScreen();
    if (fillsScreen() && isVisible()) {
        const Qt::WindowState state = isMaximized() ? Qt::WindowMaximized : Qt::WindowFullScreen;
        showNormal();
        moveToScreenCenter(this);
        setWindowState(state);
    }
    refreshGeometry(EnvScreenRemoved);
}

void cKVNFrameLessWnd::refreshGeometry(emResizeEnv reason) {
    // The nudge makes every child lay itself out again. It would take a maximised window out of that state.
    if (!fillsScreen()) {
        const QSize current = size();
        resize(current + QSize(0, 1));
        resize(current);
    }
    emit Sig_NeedResize(reason);
}
