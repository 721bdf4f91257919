#include "widgets/builders.h"

#include "widgets/image_label.h"
#include "widgets/kept_shadow_card.h"
#include "widgets/placement.h"
#include "widgets/ui_helper.h"

namespace ui {
namespace {

constexpr int kGlyphOversampling = 2;
constexpr int kAvatarSide = 22;

template <class Layout>
Layout* filledLayout(const Gaps& gaps, std::initializer_list<Item> items) {
    auto* layout = new Layout;
    layout->setContentsMargins(gaps.margins);
    layout->setSpacing(gaps.spacing);
    for (const Item& item : items)
        item.addTo(*layout);
    return layout;
}

} // namespace

void Item::addTo(QBoxLayout& layout) const {
    if (const auto* widget = std::get_if<QWidget*>(&content_))
        layout.addWidget(*widget, stretch_, alignment_);
    else if (const auto* inner = std::get_if<QLayout*>(&content_))
        layout.addLayout(*inner, stretch_);
    else if (const auto* space = std::get_if<Space>(&content_))
        layout.addSpacing(space->size);
    else
        layout.addStretch(stretch_);
}

QHBoxLayout* row(const Gaps& gaps, std::initializer_list<Item> items) {
    return filledLayout<QHBoxLayout>(gaps, items);
}

QVBoxLayout* column(const Gaps& gaps, std::initializer_list<Item> items) {
    return filledLayout<QVBoxLayout>(gaps, items);
}

QWidget* box(const QString& objectName, QLayout* layout) {
    QWidget* widget = named(objectName, new QWidget);
    widget->setLayout(layout);
    return widget;
}

QWidget* card(const QString& objectName, const QString& background, int radius, QLayout* layout,
              const QString& border) {
    // Styled before it takes its contents, which would otherwise be styled twice.
    QWidget* widget = card(objectName, background, radius, border);
    widget->setLayout(layout);
    return widget;
}

QWidget* card(const QString& objectName, const QString& background, int radius, const QString& border) {
    QWidget* widget = named(objectName, new QWidget);
    widget->setStyleSheet(cardStyle(objectName, background, radius, border));
    return widget;
}

QWidget* separator(const QString& color) {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QString("background: %1; border: none;").arg(color));
    return line;
}

QLabel* label(const QString& text, const TextStyle& style) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setStyleSheet(QString("QLabel { background: transparent; %1 }").arg(style.css()));
    return label;
}

QLabel* pictureLabel(const QPixmap& picture, const QSize& size) {
    auto* label = new imageLabel(size);
    label->setPixmap(picture);
    return label;
}

QPixmap glyph(const QString& name, const QColor& color, int side) {
    return KVNUIHelper::instance()->iconPixmap(name, color, side * kGlyphOversampling);
}

QLabel* glyphLabel(const QString& name, const QColor& color, int side) {
    return pictureLabel(glyph(name, color, side), {side, side});
}

QLabel* makeAvatarLabel(const QString& text, const QString& background) {
    QLabel* avatar = named("avatar_label", label(text, {}));
    avatar->setFixedSize(kAvatarSide, kAvatarSide);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(avatarStyle(background));
    return avatar;
}

QString avatarStyle(const QString& background) {
    return QString("QLabel { background: %1; border-radius: %2px; %3 }")
        .arg(background, QString::number(kAvatarSide / 2), TextStyle{12, color::kWhite, kSemiBold}.css());
}

QString avatarLetter(const QString& name) {
    if (name.isEmpty())
        return "R";
    return name.left(name.front().isHighSurrogate() ? 2 : 1);
}

QPushButton* button(const QString& text, const QString& styleSheet) {
    auto* button = new QPushButton(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(styleSheet);
    return button;
}

QToolButton* closeButton(int side, int fontSize) {
    auto* button = new QToolButton;
    button->setText("×");
    button->setToolTip("关闭");
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(side, side);
    button->setStyleSheet(QString("QToolButton { border: none; background: transparent; %1 }"
                                  "QToolButton:hover { color: %2; }")
                              .arg(TextStyle{fontSize, color::kHint, kSemiBold}.css(), color::kHeading));
    return button;
}

void makeTranslucent(QWidget* window, Qt::WindowFlags flags) {
    // Window types are no single bits: a new type has to replace the old one.
    const Qt::WindowFlags kept =
        flags & Qt::WindowType_Mask ? window->windowFlags() & ~Qt::WindowType_Mask : window->windowFlags();
    window->setWindowFlags(kept | flags | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    window->setAttribute(Qt::WA_TranslucentBackground);
    keepPlaceWhileMapping(window);
}

void setShadowedCard(QWidget* window, QWidget* card, const QMargins& margins, int blurRadius) {
    window->setLayout(column({margins}, {card}));
    KVNUIHelper::setShadowEffect(card, blurRadius);
}

void setKeptShadowedCard(QWidget* window, QWidget* card, QWidget* contents, const QMargins& margins, int blurRadius) {
    window->setLayout(column({margins}, {contents}));
    new KeptShadowCard(window, card, margins, blurRadius);
}

} // namespace ui
