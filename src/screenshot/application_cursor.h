#pragma once

#include <QGuiApplication>

/// Shows the shape over every widget, in place of the one set before.
inline void setApplicationCursor(Qt::CursorShape shape) {
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(shape);
    else
        QGuiApplication::setOverrideCursor(shape);
}
