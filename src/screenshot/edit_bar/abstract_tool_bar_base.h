#pragma once

#include <QWidget>

/// A row of the edit bar: nine cells of one size side by side, which the row paints itself.
class AbstractToolBarBase : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCellCount = 9;

    QRect cell(int index) const { return firstCell_.translated(index * firstCell_.width(), 0); }

protected:
    static constexpr int kNoCell = -1;
    static constexpr QColor kBackground{240, 240, 240};
    static constexpr QColor kSeparator{0x84, 0x84, 0x84};

    AbstractToolBarBase(const QRect& firstCell, QWidget* parent);

    virtual void pressCell(int index) = 0;

    /// The cell under the mouse, or kNoCell.
    int hoverIndex() const { return m_hovered ? m_hoverIndex : kNoCell; }
    QRect insetCell(int index, int inset) const { return cell(index).adjusted(inset, inset, -inset, -inset); }
    void highlightCell(QPainter& painter, int index) const;
    /// One of the pictures in ":/images", by its bare name.
    static QIcon icon(const QString& name);

    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int cellAt(int x) const;

    const QRect firstCell_;
    bool m_hovered = false;
    int m_hoverIndex = kNoCell;
};
