// ScreenshotView: dragging out the region, adjusting it, and painting it.

#include "base/log.h"
#include "screenshot/screenshot_view.h"

#include "screenshot/amplifier.h"
#include "screenshot/application_cursor.h"
#include "screenshot/edit_bar/screenshot_edit_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr QColor kOutline(0x12, 0xb7, 0xf5);
constexpr int kHandleSize = 5;
constexpr QSize kLabelSize(80, 25);
constexpr int kLabelRise = 20;
constexpr int kLabelPoints = 9;

void drawSizeLabel(QPainter& painter, const QRect& selection) {
    QFont font = painter.font();
    font.setPointSize(kLabelPoints);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const int y = selection.y() >= kLabelRise ? selection.y() - kLabelRise : selection.y() + selection.height();
    painter.drawText(QRect({selection.x(), y}, kLabelSize),
                     QString("%1x%2").arg(selection.width()).arg(selection.height()));
}

void drawHandles(QPainter& painter, const QRect& selection) {
    const int left = selection.left();
    const int top = selection.top();
    const int right = selection.right();
    const int bottom = selection.bottom();
    const int middleX = left + selection.width() / 2;
    const int middleY = top + selection.height() / 2;
    painter.setPen(QPen(kOutline, kHandleSize));
    painter.drawPoints(QPolygon({{left, top},
                                 {right, top},
                                 {left, bottom},
                                 {right + 1, bottom + 1},
                                 {middleX, top},
                                 {right + 1, middleY},
                                 {middleX, bottom + 1},
                                 {left, middleY}}));
}

} // namespace

void ScreenshotView::mousePressEvent(QMouseEvent* event) {
    if (state_ == CaptureWaitPress) {
        m_beginPoint = m_endPoint = event->pos();
        state_ = CaptureSelecting;
    } else if (state_ == CaptureSelected && !m_isPressed) {
        hoverSelection(event->pos());
        if (m_curEdge == EdgeNone)
            return;
        m_editView->hide();
        m_isPressed = true;
        m_movePoint = event->pos();
        m_dragRect = m_imageRect;
    } else if (state_ == CaptureEditing) {
        m_editView->hide();
        // A click beside the canvas ends the typing of a text.
        if (!m_imageRect.contains(event->pos()))
            setFocus();
    }
}

void ScreenshotView::mouseMoveEvent(QMouseEvent* event) {
    if (state_ == CaptureWaitPress || state_ == CaptureSelecting)
        emit cursorPosChange(event->x(), event->y());

    if (state_ == CaptureSelecting) {
        m_endPoint = event->pos();
        update();
    } else if (state_ == CaptureSelected && m_isPressed) {
        m_dragRect = adjustedRect(m_imageRect, m_curEdge, m_movePoint, event->pos(), current_rect_);
        update();
    } else if (state_ == CaptureSelected) {
        hoverSelection(event->pos());
    }
}

void ScreenshotView::mouseReleaseEvent(QMouseEvent* event) {
    if (state_ == CaptureSelecting)
        commitFirstDrag(event->pos());
    else if (state_ == CaptureSelected && m_isPressed)
        commitAdjustment(event->pos());

    if (state_ == CaptureSelected || state_ == CaptureEditing)
        showEditBar();
}

void ScreenshotView::mouseDoubleClickEvent(QMouseEvent*) {
    if (state_ != CaptureSelected)
        return;
    onEditActive();
    finishCapture();
}

void ScreenshotView::hoverSelection(const QPoint& position) {
    const GrabEdgeType edge = getRegionEdge(m_imageRect, position);
    setApplicationCursor(cursorOfEdge(edge));
    if (std::exchange(m_curEdge, edge) == edge)
        return;
    if (edge == EdgeNone)
        LOG_TRACE("out of screen........rect: {}, point:{}", m_imageRect, position);
    else
        LOG_TRACE("m_curEdge: {} ev->pos: {} m_imageRect {}", static_cast<int>(edge), position, m_imageRect);
}

void ScreenshotView::commitFirstDrag(const QPoint& position) {
    m_amplifier->hide();
    if (position == m_beginPoint) {
        LOG_TRACE("ScreenshotView::mouseReleaseEvent : pos:{} current_rect_:{}", position, current_rect_);
        m_imageRect = current_rect_;
    } else {
        m_imageRect = draggedOutRect(m_beginPoint, position, current_rect_);
    }
    state_ = CaptureSelected;
    update();
}

void ScreenshotView::commitAdjustment(const QPoint& position) {
    if (position != m_movePoint)
        m_imageRect = adjustedRect(m_imageRect, m_curEdge, m_movePoint, position, current_rect_);
    m_isPressed = false;
    m_curEdge = EdgeNone;
    update();
}

void ScreenshotView::showEditBar() {
    m_editView->move(
        editBarPosition(m_imageRect, {m_editView->width(), m_editView->barHeight()}, current_rect_.size()));
    m_editView->show();
    m_editView->raise();
}

void ScreenshotView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_pixmap);
    if (state_ == CaptureSelecting && m_endPoint != m_beginPoint)
        drawSelection(painter, draggedOutRect(m_beginPoint, m_endPoint, current_rect_));
    else if (state_ == CaptureSelected)
        drawSelection(painter, m_isPressed ? m_dragRect : m_imageRect);
}

void ScreenshotView::drawSelection(QPainter& painter, const QRect& selection) const {
    drawSizeLabel(painter, selection);

    // Clipping the whole picture, unlike drawing a part of it, never resamples at a fractional pixel ratio.
    painter.setClipRect(selection);
    painter.drawPixmap(0, 0, m_screenPixmap);
    painter.setClipping(false);

    painter.setPen(kOutline);
    painter.drawRect(selection);
    drawHandles(painter, selection);
}
