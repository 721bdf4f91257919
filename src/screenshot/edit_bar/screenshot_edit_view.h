#pragma once

#include "screenshot/tool_types.h"

#include <QWidget>

class ColorPicker;
class PenTool;

/// The edit bar beside a selection: the tool row above the palette row.
class ScreenshotEditView : public QWidget {
    Q_OBJECT

public:
    explicit ScreenshotEditView(QWidget* parent = nullptr);

    /// A pen size is a fraction of the shorter side of the picture.
    static double penSizeOf(ColorPickerType index);
    static ColorPickerType sizeIndexOf(double penSize, ColorPickerType fallback = SizeMiddle);

    /// Of both rows, even while the palette is hidden.
    int barHeight() const;
    QColor currentColor() const;
    double currentPenSize() const;

    // These show the style of a picked shape, and raise no signal.
    void setPenTool(PenToolType tool);
    void setPenColor(const QColor& color);
    void setPenSize(double penSize);

public slots:
    void onSelectPenTool(PenToolType type);

signals:
    /// Comes before every selectPenTool.
    void active();
    void selectPenTool(PenToolType type);
    void selectPenSize(double size);
    void selectPenColor(const QColor& color);

private:
    ColorPicker* const m_colorPicker;
    PenTool* const m_penTool;
};
