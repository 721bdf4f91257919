#pragma once

#include <QPixmap>

/// All screens as they look now, in device pixels. What no screen covers is black.
struct DesktopPicture {
    QPixmap pixels;
    /// Where the picture's top left corner lies on the desktop.
    QPoint origin;
};

DesktopPicture grabDesktop();

/// The part of the picture under a rectangle of logical pixels, at the picture's own resolution.
QPixmap cropLogical(const QPixmap& picture, const QRect& area);
