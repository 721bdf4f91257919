#pragma once

#include "screenshot/shapes/base_shape.h"

class CustomTextEdit;

/// A text typed onto the picture. Leaving it makes it read-only, or removes it when it is empty; a double click opens
/// it again.
class ShapeText : public BaseShape {
    Q_OBJECT

public:
    ShapeText(const QColor& color, double penSize, QWidget* canvas);

    static int fontPixelSize(double penSize);

    /// Opens the empty box at a position on the canvas.
    void startEdit(const QPoint& position);
    void drawShape(QPainter& painter, bool forExport) const override;

protected:
    void refreshImage() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void setBordered(bool bordered);
    void resumeEdit();
    void textEditComplete();

    CustomTextEdit* const m_edit;
    bool bordered_ = true;
};
