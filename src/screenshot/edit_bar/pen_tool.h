#pragma once

#include "screenshot/edit_bar/abstract_tool_bar_base.h"
#include "screenshot/tool_types.h"

#include <QIcon>

/// The edit bar's upper row: the drawing tools, then undo, save, exit and OK.
class PenTool : public AbstractToolBarBase {
    Q_OBJECT

public:
    static constexpr int kCellSize = 40;

    explicit PenTool(QWidget* parent);

    /// Marks a drawing tool, without a signal.
    void setSelectedTool(PenToolType tool);

signals:
    void selectPen(PenToolType type);

protected:
    void pressCell(int index) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QIcon> m_icons;
    int m_selectedIndex = kNoCell;
};
