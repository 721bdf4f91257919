#include "app/homepage/settings_row.h"

#include <QMouseEvent>

namespace {

constexpr int kHeight = 52;
constexpr int kIconSide = 20;
constexpr char kIconColor[] = "#CCCFD5";

ui::TextStyle titleStyle(bool hovered) {
    return {14, hovered ? ui::color::kAccent : ui::color::kText, ui::kMedium};
}

} // namespace

SettingsRow::SettingsRow(const QString& objectName, const QString& glyph, const QString& title,
                         std::initializer_list<ui::Item> rest)
    : title_(ui::label(title, titleStyle(false))) {
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(ui::cardStyle(objectName, "#FAFAFA", 12, "1px solid #EDEDED"));
    setFixedHeight(kHeight);

    QHBoxLayout* content = ui::row({{16, 0, 16, 0}, 6}, {ui::glyphLabel(glyph, kIconColor, kIconSide), title_});
    for (const ui::Item& item : rest)
        item.addTo(*content);
    setLayout(content);
}

QLabel* SettingsRow::arrow() {
    return ui::glyphLabel("right_line", kIconColor, kIconSide);
}

void SettingsRow::setClickable(bool clickable) {
    clickable_ = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A field or a button would keep the press to itself.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents, clickable);
    setHovered(underMouse());
}

bool SettingsRow::event(QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave || event->type() == QEvent::Hide)
        setHovered(event->type() == QEvent::Enter);
    return QWidget::event(event);
}

void SettingsRow::mousePressEvent(QMouseEvent* event) {
    if (clickable_ && event->button() == Qt::LeftButton)
        emit clicked();
    else
        QWidget::mousePressEvent(event);
}

void SettingsRow::setHovered(bool hovered) {
    title_->setStyleSheet(QString("QLabel { %1 }").arg(titleStyle(hovered && clickable_).css()));
}
