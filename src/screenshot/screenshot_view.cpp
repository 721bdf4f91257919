#include "screenshot/screenshot_view.h"

#include "base/files.h"
#include "base/log.h"
#include "os/file_dialogs.h"
#include "screenshot/amplifier.h"
#include "screenshot/application_cursor.h"
#include "screenshot/canvas.h"
#include "screenshot/desktop_picture.h"
#include "screenshot/edit_bar/screenshot_edit_view.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QtMath>

#include <algorithm>
#include <array>

namespace {

constexpr QColor kDimming(0, 0, 0, 160);

/// By PenToolType.
constexpr std::array kShapeOfTool{KindArrow, KindRect, KindEllipse, KindPen, KindText};

/// Empty when that fails.
QByteArray encode(const QImage& picture, const QByteArray& format) {
    QBuffer buffer;
    return picture.save(&buffer, format.constData()) ? buffer.data() : QByteArray();
}

/// In the format that the suffix names, and as PNG when it names none.
bool writePicture(const QImage& picture, const QString& path) {
    const QByteArray suffix = fileSuffix(path).toLower().toUtf8();
    const QByteArray bytes = encode(picture, QImageWriter::supportedImageFormats().contains(suffix) ? suffix : "PNG");
    return !bytes.isEmpty() && writeWholeFile(path, bytes);
}

bool isEscape(const QEvent* event) {
    return (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
           static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

} // namespace

ScreenshotView::ScreenshotView()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint |
                           Qt::NoDropShadowWindowHint) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // With click focus, a click on the edit bar would end the text that it is meant to restyle or undo.
    setFocusPolicy(Qt::TabFocus);
    qApp->installEventFilter(this);
}

ScreenshotView::~ScreenshotView() = default;

void ScreenshotView::clipScreen(bool isHotKey, QScreen* screen) {
    if (m_isCapturing)
        return;
    m_isCapturing = true;
    m_isHotKey = isHotKey;
    state_ = CaptureWaitPress;
    m_isPressed = false;
    m_curEdge = EdgeNone;

    m_screen = screen ? screen : QGuiApplication::screenAt(QCursor::pos());
    if (!m_screen)
        m_screen = QGuiApplication::primaryScreen();
    LOG_DEBUG("a cur screen: {} {}", m_screen->name(), m_screen->virtualGeometry());

    coverDesktop();
    createTools();
    show();
    raise();
    // No window manager gives this window the keyboard. Qt holds the request back until the window is mapped.
    activateWindow();
    setFocus();

    const QPoint cursor = mapFromGlobal(QCursor::pos());
    emit cursorPosChange(cursor.x(), cursor.y());
}

void ScreenshotView::clipScreenWithHideMain() {
    clipScreen(false);
}

void ScreenshotView::coverDesktop() {
    auto [pixels, origin] = grabDesktop();
    const qreal ratio = m_screen->devicePixelRatio();
    m_screenPixmap = std::move(pixels);
    m_screenPixmap.setDevicePixelRatio(ratio);
    current_rect_ = QRect(0, 0, qCeil(m_screenPixmap.width() / ratio), qCeil(m_screenPixmap.height() / ratio));

    m_pixmap = m_screenPixmap;
    QPainter(&m_pixmap).fillRect(current_rect_, kDimming);
    LOG_DEBUG("m_pixmap : {} screen left top is :{}", m_pixmap.size(), origin);
    setGeometry(current_rect_.translated(origin));
}

void ScreenshotView::createTools() {
    m_canvas = std::make_unique<Canvas>(this);
    m_canvas->hide();
    connect(m_canvas.get(), &Canvas::sigCutBase, this, &ScreenshotView::onShapePicked);

    m_editView = std::make_unique<ScreenshotEditView>(this);
    m_editView->hide();
    connect(m_editView.get(), &ScreenshotEditView::active, this, &ScreenshotView::onEditActive);
    connect(m_editView.get(), &ScreenshotEditView::selectPenTool, this, &ScreenshotView::onPenToolSelected);
    connect(m_editView.get(), &ScreenshotEditView::selectPenSize, m_canvas.get(), &Canvas::setPenWidth);
    connect(m_editView.get(), &ScreenshotEditView::selectPenColor, m_canvas.get(), &Canvas::setPenColor);

    m_amplifier = std::make_unique<Amplifier>(&m_screenPixmap, this);
    connect(this, &ScreenshotView::cursorPosChange, m_amplifier.get(), &Amplifier::onPostionChange);
}

bool ScreenshotView::eventFilter(QObject*, QEvent* event) {
    if (!isVisible())
        return false;
    if (isEscape(event))
        slotChildQuitScreen();
    else if (event->type() == QEvent::ApplicationStateChange && qApp->applicationState() != Qt::ApplicationActive)
        activateWindow();
    return false;
}

void ScreenshotView::onEditActive() {
    if (state_ != CaptureSelected) {
        LOG_DEBUG("warning: {}", static_cast<int>(state_));
        return;
    }
    state_ = CaptureEditing;
    setApplicationCursor(Qt::ArrowCursor);
    m_canvas->setBackgroundImage(cropLogical(m_screenPixmap, m_imageRect).toImage());
    m_canvas->setCanvasSize(m_imageRect.size());
    m_canvas->move(m_imageRect.topLeft());
    m_canvas->show();
    update();
}

void ScreenshotView::onPenToolSelected(PenToolType type) {
    switch (type) {
    case ToolUndo:
        m_canvas->revocationPaint();
        break;
    case ToolSave:
        saveCapture();
        break;
    case ToolExit:
        slotChildQuitScreen();
        break;
    case ToolOk:
        finishCapture();
        break;
    default:
        if (isDrawingTool(type)) {
            m_canvas->setShapeStyle(kShapeOfTool[type], m_editView->currentColor(), m_editView->currentPenSize());
            m_canvas->setDrawEnabled(true);
        }
    }
}

void ScreenshotView::onShapePicked(ShapeType shapeType, const QColor& color, double thick) {
    m_editView->setPenTool(static_cast<PenToolType>(std::ranges::find(kShapeOfTool, shapeType) - kShapeOfTool.begin()));
    m_editView->setPenColor(color);
    m_editView->setPenSize(thick);
}

void ScreenshotView::finishCapture() {
    const QImage picture = m_canvas->grabImage();
    QApplication::clipboard()->setImage(picture);
    // Encoding a whole desktop takes long enough to be seen.
    withdraw();
    const QByteArray png = encode(picture, "PNG");
    if (png.isEmpty())
        slotChildQuitScreen();
    else
        slotChildOkScreen(png, m_isHotKey);
}

void ScreenshotView::saveCapture() {
    const QImage picture = m_canvas->grabImage();
    // The capture lasts until the dialogs close: a new one would delete the edit bar, whose click is still being
    // handled.
    withdraw();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = os::choosePath({.kind = os::FileDialog::Kind::Save,
                                         .parent = this,
                                         .caption = tr("Save File"),
                                         .start = documents + '/' + tr("Screenshot.png"),
                                         .filter = tr("Images (*.png)")});
    if (!path.isEmpty() && !writePicture(picture, path))
        QMessageBox::warning(this, tr("Save File"), tr("The screenshot could not be saved to %1.").arg(path));
    slotChildSaveScreen();
}

void ScreenshotView::slotChildOkScreen(const QByteArray& data, bool isHotKey) {
    resetCapture();
    emit okScreen(data, isHotKey);
}

void ScreenshotView::slotChildQuitScreen() {
    resetCapture();
    emit quitScreen();
}

void ScreenshotView::slotChildSaveScreen() {
    resetCapture();
    emit saveScreen();
}

/// Gives the desktop back to the user.
void ScreenshotView::withdraw() {
    state_ = CaptureIdle;
    hide();
    QGuiApplication::restoreOverrideCursor();
}

void ScreenshotView::resetCapture() {
    withdraw();
    clearPixmaps();
    m_isCapturing = false;
}

void ScreenshotView::clearPixmaps() {
    m_screenPixmap = {};
    m_pixmap = {};
}
