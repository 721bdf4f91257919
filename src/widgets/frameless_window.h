#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QScreen;

/// The base of the top-level windows that draw their own title bar. Such a window is dragged by its caption widgets and
/// resized by its borders, and it recovers when its screen changes or disappears.
class cKVNFrameLessWnd : public QWidget {
    Q_OBJECT

public:
    enum emResizeEnv { EnvScreenRemoved = 2, EnvDpiChanged = 3, EnvScreenChanged = 4 };
    Q_ENUM(emResizeEnv)

    /// With `allowNative` the window manager moves and resizes the window, and only the ignored widgets get clicks in
    /// the caption. Without it the window does so itself, from the mouse events that its children leave unhandled.
    explicit cKVNFrameLessWnd(QWidget* parent = nullptr, bool canMaximize = true, bool allowNative = true);

    /// Each has to be null, the window or a widget inside it; any other is refused. Tells whether `first` was taken.
    bool setTitleBar(QWidget* first, QWidget* second = nullptr);
    /// Widgets in the caption that keep their clicks while they are visible.
    void setIgnoreWidgets(const QList<QWidget*>& widgets);
    /// The size to which the window returns from being maximised. Resizing it changes this too.
    void setNormalSize(const QSize& size) { normalSize_ = size; }

    /// The borders that a press at this point of the window would drag.
    Qt::Edges bordersAt(const QPoint& point) const;
    /// Whether a press at this point, if it is on no border, would move the window.
    bool isCaptionAt(const QPoint& point) const;

    static void moveToScreenCenter(QWidget* widget);

public slots:
    /// The width of the borders.
    void setPadding(int nPadding) { padding_ = nPadding; }
    void setMoveEnable(bool bMoveEnable) { moveEnabled_ = bMoveEnable; }
    void setResizeEnable(bool bResizeEnable) { resizeEnabled_ = bResizeEnable; }

signals:
    /// The window manager has begun to move or resize the window.
    void Sig_MousePress();
    void Sig_MouseRelese();
    /// For subclasses that move the window by other means.
    void Sig_ExitMove();
    /// The contents should be laid out again.
    void Sig_NeedResize(cKVNFrameLessWnd::emResizeEnv env);
    void Sig_WindowStateChange(Qt::WindowStates oldState, Qt::WindowStates newState);

protected:
    bool event(QEvent* event) override;
    /// For subclasses whose contents do not follow a layout.
    virtual void onSizeChanging(int /*width*/, int /*height*/) {}

protected slots:
    void On_ScreenRemoved(QScreen* oldScreen);

private:
    bool isOnIgnoredWidget(const QWidget* widget) const;
    bool fillsScreen() const { return isMaximized() || isFullScreen(); }
    void rememberNormalSize(const QSize& size);
    void onStateChanged(Qt::WindowStates oldState);
    void onScreenChanged();
    void followScreen();
    void refreshGeometry(emResizeEnv reason);

    const bool native_;
    QPointer<QWidget> captions_[2];
    QList<QPointer<QWidget>> ignoreWidgets_;
    int padding_ = 8;
    bool moveEnabled_ = true;
    bool resizeEnabled_ = true;
    bool inSizeMove_ = false;
    QSize normalSize_;
    /// Only compared: it may have been removed.
    const QScreen* screen_ = nullptr;
    QMetaObject::Connection dpiConnection_;
    QTimer screenChangeTimer_{this};
};
