#include "screenshot/edit_bar/color_picker.h"

#include "screenshot/edit_bar/pen_tool.h"

#include <QEvent>
#include <QPainter>

namespace {

/// The strip above the cells holds the marker that points at the drawing tool.
constexpr QRect kFirstCell(0, 10, 36, 36);
constexpr QRect kFirstIndicator(10, 0, 20, 10);
constexpr QLine kSeparatorLine(109, 12, 109, 44);
constexpr int kSwatchInset = 10;
constexpr int kMarkInset = 15;

struct SizeButton {
    const char* icon;
    const char* toolTip;
};

/// By ColorPickerType.
constexpr SizeButton kSizeButtons[] = {{"small", QT_TRANSLATE_NOOP("ColorPicker", "min font")},
                                       {"middle", QT_TRANSLATE_NOOP("ColorPicker", "mid font")},
                                       {"big", QT_TRANSLATE_NOOP("ColorPicker", "max font")}};
constexpr int kFirstSwatch = std::size(kSizeButtons);

constexpr QColor kSwatches[] = {{255, 23, 0},  {255, 190, 0}, {24, 155, 255},
                                {24, 173, 23}, {75, 75, 75},  {255, 255, 255}};
/// A white mark would not show on the white swatch.
constexpr QColor kMarkedWhite(203, 207, 214);

bool isSizeButton(int index) {
    return index >= 0 && index < kFirstSwatch;
}

} // namespace

ColorPicker::ColorPicker(QWidget* parent)
    : AbstractToolBarBase(kFirstCell, parent), color_(kSwatches[0]), indicator_(icon("indicator")) {
    resize(kCellCount * kFirstCell.width(), kFirstCell.bottom() + 1);
    updateSizeIcons();
    hide();
}

void ColorPicker::setColor(const QColor& color) {
    color_ = color;
    update();
}

void ColorPicker::setSizeIndex(ColorPickerType index) {
    m_sizeIndex = index;
    updateSizeIcons();
}

void ColorPicker::setToolType(PenToolType tool) {
    if (!isDrawingTool(tool))
        return;
    m_toolType = tool;
    updateSizeIcons();
    show();
}

void ColorPicker::showOrHide() {
    setVisible(isHidden());
}

void ColorPicker::updateSizeIcons() {
    const QString prefix = m_toolType == ToolText ? "text-" : "";
    sizeIcons_.clear();
    for (int index = 0; index < kFirstSwatch; ++index)
        sizeIcons_.append(icon(prefix + kSizeButtons[index].icon + (index == m_sizeIndex ? "-sel" : "")));
    update();
}

void ColorPicker::pressCell(int index) {
    if (isSizeButton(index)) {
        setSizeIndex(static_cast<ColorPickerType>(index));
        emit selectPen(m_sizeIndex);
    } else {
        setColor(kSwatches[index - kFirstSwatch]);
        emit selectColor(color_);
    }
}

bool ColorPicker::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip)
        setToolTip(isSizeButton(hoverIndex()) ? tr(kSizeButtons[hoverIndex()].toolTip) : QString());
    return AbstractToolBarBase::event(event);
}

void ColorPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(cell(0) | cell(kCellCount - 1), kBackground);
    if (m_toolType)
        indicator_.paint(&painter, kFirstIndicator.translated(*m_toolType * PenTool::kCellSize, 0));
    if (isSizeButton(hoverIndex()))
        highlightCell(painter, hoverIndex());
    painter.setPen(kSeparator);
    painter.drawLine(kSeparatorLine);

    for (int index = 0; index < kFirstSwatch; ++index)
        sizeIcons_[index].paint(&painter, cell(index));
    for (int index = kFirstSwatch; index < kCellCount; ++index)
        drawSwatch(painter, index);
}

void ColorPicker::drawSwatch(QPainter& painter, int index) const {
    const QColor& color = kSwatches[index - kFirstSwatch];
    const bool marked = color == color_;
    painter.fillRect(insetCell(index, kSwatchInset), marked && color == Qt::white ? kMarkedWhite : color);
    if (marked)
        painter.fillRect(insetCell(index, kMarkInset), Qt::white);
}
