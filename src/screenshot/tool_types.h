#pragma once

/// The cells of the tool row, left to right: five drawing tools, then four actions.
enum PenToolType { ToolArrow, ToolRect, ToolEllipse, ToolPen, ToolText, ToolUndo, ToolSave, ToolExit, ToolOk };

/// The size buttons of the palette row.
enum ColorPickerType { SizeSmall, SizeMiddle, SizeBig };

enum ShapeType { KindPen = 1, KindRect = 3, KindEllipse = 4, KindText = 5, KindArrow = 7 };

constexpr bool isDrawingTool(int tool) {
    return tool >= ToolArrow && tool <= ToolText;
}
