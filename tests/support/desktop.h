#pragma once

#include "tests/support/child_process.h"

#include <QRect>
#include <QRgb>

#include <memory>

class QImage;
class QWidget;

namespace test {

/// A 1920 x 1080 X display with a window manager and a compositor.
class Desktop {
public:
    explicit Desktop(const QProcessEnvironment& environment);

    /// The given environment, with this display and with what the browser needs where there is no GPU.
    const QProcessEnvironment& environment() const { return environment_; }

private:
    QProcessEnvironment environment_;
    ChildProcess server_;
    std::unique_ptr<ChildProcess> windowManager_;
    std::unique_ptr<ChildProcess> compositor_;
};

/// A system tray at the bottom right of the current display, for as long as this object lives.
class Tray {
public:
    Tray();

private:
    ChildProcess process_;
};

/// Real input through the X server, as in xdotool({"mousemove", "10", "20", "click", "1"}). The event loop runs
/// meanwhile. Returns what the command printed.
QString xdotool(const QStringList& arguments,
                const QProcessEnvironment& display = QProcessEnvironment::systemEnvironment());

/// Where the X window with that id lies on the display.
QRect windowGeometry(const QString& window);

/// The whole display as it is now, without the pointer.
QImage grabScreen();

/// How many of its pixels lie within two steps of the colour in each channel.
int countNear(const QImage& picture, QRgb color);

/// Saves the widget as <name>.png in the folder named by TESSALINE_SNAPSHOTS, when that is set.
void saveSnapshot(QWidget& widget, const QString& name);

} // namespace test
