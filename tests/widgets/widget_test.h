#pragma once

// What the widgets' tests share: the program's fonts, a real mouse, and ways to look into a window.

#include "tests/support/desktop.h"
#include "tests/support/test.h"
#include "widgets/theme.h"
#include "widgets/ui_helper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

namespace test {

class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() {
        ui::applyApplicationFont();
        KVNUIHelper::instance()->loadIconFont();
    }
};

inline void showAndWait(QWidget& window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kPatience.count()));
}

inline QPoint centerOf(const QWidget* widget) {
    return widget->mapToGlobal(widget->rect().center());
}

inline void pointAt(const QPoint& point) {
    xdotool({"mousemove", QString::number(point.x()), QString::number(point.y())});
}

inline void clickAt(const QPoint& point) {
    pointAt(point);
    xdotool({"click", "1"});
}

/// Leaves the button down.
inline void pressAt(const QPoint& point) {
    pointAt(point);
    xdotool({"mousedown", "1"});
}

inline void releaseButton() {
    xdotool({"mouseup", "1"});
}

inline void dragBy(const QPoint& from, const QPoint& offset) {
    pressAt(from);
    pointAt(from + offset);
    releaseButton();
}

/// Throws when there is none.
inline QAbstractButton* buttonWithText(const QWidget& window, const QString& text) {
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->text() == text)
            return button;
    }
    throw std::runtime_error("no button reads " + text.toStdString());
}

/// The texts of the labels that show along with the window.
inline std::vector<QString> textsOf(const QWidget& window) {
    std::vector<QString> texts;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&window) && !label->text().isEmpty())
            texts.push_back(label->text());
    }
    return texts;
}

inline bool showsColor(const QPixmap& picture, const QColor& color) {
    const QImage image = picture.toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color)
                return true;
        }
    }
    return false;
}

/// Null when no such window exists.
template <class Window>
Window* topLevel() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget))
            return window;
    }
    return nullptr;
}

} // namespace test
