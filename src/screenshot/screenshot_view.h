#pragma once

#include "base/singleton.h"
#include "screenshot/selection_geometry.h"
#include "screenshot/tool_types.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

class Amplifier;
class Canvas;
class ScreenshotEditView;

enum CaptureState { CaptureIdle, CaptureWaitPress, CaptureSelecting, CaptureSelected, CaptureEditing };

/// The window over the whole desktop on which a region is picked and annotated. Every capture ends with exactly one of
/// okScreen, saveScreen and quitScreen. Its geometry is in logical pixels, its pictures in device pixels.
class ScreenshotView : public QWidget, public KVNS::Singleton<ScreenshotView> {
    Q_OBJECT

public:
    ScreenshotView();
    ~ScreenshotView() override;

public slots:
    /// Starts a capture unless one is under way. The screen, by default the cursor's, gives the pixel ratio.
    void clipScreen(bool isHotKey, QScreen* screen = nullptr);
    void clipScreenWithHideMain();

    void slotChildOkScreen(const QByteArray& data, bool isHotKey);
    void slotChildQuitScreen();
    void slotChildSaveScreen();

signals:
    /// The picture as PNG; it is on the clipboard too.
    void okScreen(const QByteArray& data, bool isHotKey);
    /// Also when the user cancelled the dialog.
    void saveScreen();
    void quitScreen();
    void cursorPosChange(int x, int y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The course of a capture: screenshot_view.cpp.
    void coverDesktop();
    void createTools();
    void onEditActive();
    void onPenToolSelected(PenToolType type);
    void onShapePicked(ShapeType shapeType, const QColor& color, double thick);
    void finishCapture();
    void saveCapture();
    void withdraw();
    void resetCapture();
    void clearPixmaps();

    // Picking the region: screenshot_view_selection.cpp.
    void hoverSelection(const QPoint& position);
    void commitFirstDrag(const QPoint& position);
    void commitAdjustment(const QPoint& position);
    void showEditBar();
    void drawSelection(QPainter& painter, const QRect& selection) const;

    QPixmap m_screenPixmap;
    /// The dimmed desktop.
    QPixmap m_pixmap;
    QPointer<QScreen> m_screen;
    QRect current_rect_;

    CaptureState state_ = CaptureIdle;
    bool m_isCapturing = false;
    bool m_isHotKey = false;

    QPoint m_beginPoint;
    QPoint m_endPoint;
    QRect m_imageRect;

    // A drag of a handle or of the whole selection.
    bool m_isPressed = false;
    GrabEdgeType m_curEdge = EdgeNone;
    QPoint m_movePoint;
    QRect m_dragRect;

    std::unique_ptr<Amplifier> m_amplifier;
    std::unique_ptr<ScreenshotEditView> m_editView;
    std::unique_ptr<Canvas> m_canvas;
};
