#include "screenshot/edit_bar/abstract_tool_bar_base.h"

#include "screenshot/application_cursor.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr QColor kHighlight(216, 230, 242);
constexpr QColor kHighlightBorder(192, 220, 243);

} // namespace

AbstractToolBarBase::AbstractToolBarBase(const QRect& firstCell, QWidget* parent)
    : QWidget(parent), firstCell_(firstCell) {
    setMouseTracking(true);
    // The selection may lie beneath the row, and must not take the row's clicks for its own.
    setAttribute(Qt::WA_NoMousePropagation);
}

void AbstractToolBarBase::highlightCell(QPainter& painter, int index) const {
    if (index == kNoCell)
        return;
    painter.setPen(kHighlightBorder);
    painter.setBrush(kHighlight);
    painter.drawRect(cell(index));
}

QIcon AbstractToolBarBase::icon(const QString& name) {
    return QIcon(QString(":/images/%1.svg").arg(name));
}

int AbstractToolBarBase::cellAt(int x) const {
    const int index = x / firstCell_.width();
    return x >= 0 && index < kCellCount ? index : kNoCell;
}

void AbstractToolBarBase::enterEvent(QEvent*) {
    setApplicationCursor(Qt::ArrowCursor);
    m_hovered = true;
}

void AbstractToolBarBase::leaveEvent(QEvent*) {
    m_hovered = false;
    update();
}

void AbstractToolBarBase::mouseMoveEvent(QMouseEvent* event) {
    m_hoverIndex = cellAt(event->x());
    update();
}

void AbstractToolBarBase::mousePressEvent(QMouseEvent* event) {
    const int index = cellAt(event->x());
    if (index == kNoCell)
        return;
    update();
    pressCell(index);
}
