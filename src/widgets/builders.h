#pragma once

// Builders for windows that are written as nested rows and columns:
//
//     setLayout(ui::column({.margins = ui::all(16), .spacing = 8}, {
//         ui::label(title, {16, ui::color::kHeading, ui::kBold}),
//         ui::row({}, {ui::Stretch{}, okButton_}),
//     }));
//
// What they return has no parent until the outermost layout is set on a widget, so it must not be shown before that.

#include "widgets/theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <variant>

namespace ui {

/// A gap of so many pixels.
struct Space {
    int size;
};

/// A gap that takes up the spare room.
struct Stretch {
    int factor = 1;
};

/// One entry of a row or column.
class Item {
public:
    Item(QWidget* widget, int stretch = 0, Qt::Alignment alignment = {})
        : content_(widget), stretch_(stretch), alignment_(alignment) {}
    Item(QLayout* layout, int stretch = 0) : content_(layout), stretch_(stretch) {}
    Item(Space space) : content_(space) {}
    Item(Stretch stretch) : content_(stretch), stretch_(stretch.factor) {}

    void addTo(QBoxLayout& layout) const;

private:
    std::variant<QWidget*, QLayout*, Space, Stretch> content_;
    int stretch_ = 0;
    Qt::Alignment alignment_;
};

/// The room around and between the entries.
struct Gaps {
    QMargins margins;
    int spacing = 0;
};

constexpr QMargins all(int margin) {
    return {margin, margin, margin, margin};
}

QHBoxLayout* row(const Gaps& gaps, std::initializer_list<Item> items = {});
QVBoxLayout* column(const Gaps& gaps, std::initializer_list<Item> items = {});

template <class Widget>
Widget* named(const QString& objectName, Widget* widget) {
    widget->setObjectName(objectName);
    return widget;
}

/// A plain widget around the layout.
QWidget* box(const QString& objectName, QLayout* layout);
/// A box with a rounded background.
QWidget* card(const QString& objectName, const QString& background, int radius, QLayout* layout,
              const QString& border = "none");
/// The same box, still empty.
QWidget* card(const QString& objectName, const QString& background, int radius, const QString& border = "none");
/// A line one pixel high.
QWidget* separator(const QString& color = color::kSeparator);

/// Shows its text as it is, never as HTML: most texts come from other people.
QLabel* label(const QString& text, const TextStyle& style);
/// Shows the picture scaled to the size.
QLabel* pictureLabel(const QPixmap& picture, const QSize& size);
/// A glyph of the icon font, drawn at twice its side so that it stays sharp on dense screens.
QPixmap glyph(const QString& name, const QColor& color, int side);
QLabel* glyphLabel(const QString& name, const QColor& color, int side);
/// The disc that stands for the signed-in user. The background is a colour or a gradient.
QLabel* makeAvatarLabel(const QString& text, const QString& background);
QString avatarStyle(const QString& background);
/// The letter on that disc.
QString avatarLetter(const QString& name);

/// With the pointing-hand cursor.
QPushButton* button(const QString& text, const QString& styleSheet);
/// The "×" in the corner of a card.
QToolButton* closeButton(int side, int fontSize);

/// Adds the flags, and takes away the frame and the background, so that only the window's contents show.
void makeTranslucent(QWidget* window, Qt::WindowFlags flags = {});
/// Makes the card the window's only content, with a drop shadow in the margins around it. The shadow blurs the card
/// and all it holds again whenever any of it repaints: enough for a window that is shown, read and closed.
void setShadowedCard(QWidget* window, QWidget* card, const QMargins& margins = {20, 16, 20, 20}, int blurRadius = 16);
/// The same look, for a window whose contents repaint while it shows (fields that take the focus, pages that switch):
/// the card stays empty and hidden, and the window paints it and its shadow from an image made once, under the
/// contents, which then repaint alone. The contents are not inside the card, so take it only where no style sheet or
/// lookup reaches them through the card's name.
void setKeptShadowedCard(QWidget* window, QWidget* card, QWidget* contents, const QMargins& margins, int blurRadius);

} // namespace ui
