#include "screenshot/edit_bar/pen_tool.h"

#include <QPainter>

namespace {

constexpr int kIconInset = 10;
constexpr QLine kSeparatorLine(200, 2, 200, 38);
/// By PenToolType.
constexpr const char* kIconNames[] = {"arrow", "Rect", "ellipse", "Pen", "text", "Cancel", "Save", "Exit", "OK"};

} // namespace

PenTool::PenTool(QWidget* parent) : AbstractToolBarBase({0, 0, kCellSize, kCellSize}, parent) {
    for (const char* name : kIconNames)
        m_icons.append(icon(name));
    resize(kCellCount * kCellSize, kCellSize + 1);
}

void PenTool::setSelectedTool(PenToolType tool) {
    if (isDrawingTool(tool))
        m_selectedIndex = tool;
    update();
}

void PenTool::pressCell(int index) {
    const auto tool = static_cast<PenToolType>(index);
    setSelectedTool(tool);
    emit selectPen(tool);
}

void PenTool::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    highlightCell(painter, hoverIndex());
    highlightCell(painter, m_selectedIndex);
    painter.setPen(kSeparator);
    painter.drawLine(kSeparatorLine);
    for (int index = 0; index < kCellCount; ++index)
        m_icons[index].paint(&painter, insetCell(index, kIconInset));
}
