#pragma once

#include "screenshot/edit_bar/abstract_tool_bar_base.h"
#include "screenshot/tool_types.h"

#include <QIcon>

#include <optional>

/// The edit bar's lower row: three sizes and six colours. It is hidden until a drawing tool is chosen.
/// Only the user's clicks raise its signals.
class ColorPicker : public AbstractToolBarBase {
    Q_OBJECT

public:
    explicit ColorPicker(QWidget* parent);

    QColor currentColor() const { return color_; }
    /// A colour that has no swatch leaves none marked.
    void setColor(const QColor& color);

    ColorPickerType sizeIndex() const { return m_sizeIndex; }
    void setSizeIndex(ColorPickerType index);

    /// Shows the row, pointing at a drawing tool. Actions are ignored.
    void setToolType(PenToolType tool);

public slots:
    void showOrHide();

signals:
    void selectPen(ColorPickerType type);
    void selectColor(const QColor& color);

protected:
    void pressCell(int index) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateSizeIcons();
    void drawSwatch(QPainter& painter, int index) const;

    QColor color_;
    ColorPickerType m_sizeIndex = SizeMiddle;
    std::optional<PenToolType> m_toolType;
    QList<QIcon> sizeIcons_;
    const QIcon indicator_;
};
