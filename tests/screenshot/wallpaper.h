#pragma once

#include "tests/support/desktop.h"
#include "tests/support/test.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

namespace test {

/// An ordinary full-screen window with a known picture.
class Wallpaper : public QLabel {
public:
    /// No two pixels alike, so that a crop which is off by one is found out.
    static QImage pattern() {
        QImage picture(QApplication::primaryScreen()->size(), QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x % 256, y % 256, x / 256 * 32 + y / 256));
        }
        return picture;
    }

    static QImage plain() {
        QImage picture(QApplication::primaryScreen()->size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        return picture;
    }

    /// Returns once the picture is on the screen and this window has the keyboard.
    void display(const QImage& picture) {
        setPixmap(QPixmap::fromImage(picture));
        showFullScreen();
        activateWindow();
        EXPECT_EVENTUALLY(isActiveWindow() && grabScreen() == picture);
    }
};

} // namespace test
