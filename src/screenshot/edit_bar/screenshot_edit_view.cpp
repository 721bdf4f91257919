#include "screenshot/edit_bar/screenshot_edit_view.h"

#include "screenshot/edit_bar/color_picker.h"
#include "screenshot/edit_bar/pen_tool.h"

#include <algorithm>
#include <array>

namespace {

constexpr QSize kBarSize(360, 90);
/// By ColorPickerType.
constexpr std::array kPenSizes{0.0025, 0.005, 0.008};

} // namespace

ScreenshotEditView::ScreenshotEditView(QWidget* parent)
    : QWidget(parent), m_colorPicker(new ColorPicker(this)), m_penTool(new PenTool(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_colorPicker->move(0, m_penTool->height());
    resize(kBarSize);

    connect(m_penTool, &PenTool::selectPen, this, &ScreenshotEditView::onSelectPenTool);
    connect(m_colorPicker, &ColorPicker::selectPen, this,
            [this](ColorPickerType index) { emit selectPenSize(penSizeOf(index)); });
    connect(m_colorPicker, &ColorPicker::selectColor, this, &ScreenshotEditView::selectPenColor);
}

double ScreenshotEditView::penSizeOf(ColorPickerType index) {
    return kPenSizes[index];
}

ColorPickerType ScreenshotEditView::sizeIndexOf(double penSize, ColorPickerType fallback) {
    const auto found = std::ranges::find(kPenSizes, penSize);
    return found == kPenSizes.end() ? fallback : static_cast<ColorPickerType>(found - kPenSizes.begin());
}

int ScreenshotEditView::barHeight() const {
    return m_penTool->height() + m_colorPicker->height();
}

QColor ScreenshotEditView::currentColor() const {
    return m_colorPicker->currentColor();
}

double ScreenshotEditView::currentPenSize() const {
    return penSizeOf(m_colorPicker->sizeIndex());
}

void ScreenshotEditView::setPenTool(PenToolType tool) {
    m_colorPicker->setToolType(tool);
    m_penTool->setSelectedTool(tool);
}

void ScreenshotEditView::setPenColor(const QColor& color) {
    m_colorPicker->setColor(color);
}

void ScreenshotEditView::setPenSize(double penSize) {
    m_colorPicker->setSizeIndex(sizeIndexOf(penSize, SizeSmall));
}

void ScreenshotEditView::onSelectPenTool(PenToolType type) {
    m_colorPicker->setToolType(type);
    emit active();
    emit selectPenTool(type);
}
