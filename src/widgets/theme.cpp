#include "widgets/theme.h"

#include <QApplication>
#include <QFont>

namespace ui {
namespace {

constexpr char kApplicationFont[] = "Microsoft YaHei";

} // namespace

QString TextStyle::css() const {
    return QString("font-size: %1px; font-weight: %2; color: %3;").arg(size).arg(weight).arg(color);
}

void applyApplicationFont() {
    for (const char* family : {kApplicationFont, "微软雅黑", "PingFang SC", "PingFangSC-Regular"})
        QFont::insertSubstitutions(family, {"Noto Sans CJK SC", "WenQuanYi Micro Hei"});
    QApplication::setFont(QFont(kApplicationFont));
}

QString cardStyle(const QString& objectName, const QString& background, int radius, const QString& border) {
    return QString("QWidget#%1 { background: %2; border-radius: %3px; border: %4; outline: none; }")
        .arg(objectName, background, QString::number(radius), border);
}

QString primaryButtonStyle() {
    return QString("QPushButton { background: %1; border: none; border-radius: 4px; outline: none; %2 }")
        .arg(color::kAccent, TextStyle{14, color::kWhite}.css());
}

QString secondaryButtonStyle() {
    return QString("QPushButton { background: %1; border: 1px solid %2; border-radius: 4px; outline: none; %3 }")
        .arg(color::kWhite, color::kBorder, TextStyle{}.css());
}

QString linkButtonStyle(const TextStyle& text, const QString& hoverColor, int padding) {
    return QString("QPushButton { background: transparent; border: none; outline: none; padding: %1px; %2 }"
                   "QPushButton:hover { color: %3; }")
        .arg(QString::number(padding), text.css(), hoverColor);
}

QString iconButtonStyle() {
    return "QPushButton{border:none; background:transparent;}";
}

QString inputStyle() {
    return QString("QLineEdit { background: %1; border: 1px solid %2; border-radius: 4px; %3 }"
                   "QLineEdit:focus { border-color: %4; }")
        .arg(color::kWhite, color::kBorder, TextStyle{}.css(), color::kAccent);
}

QString scrollBarStyle(int minimumHandleHeight) {
    return QString("QScrollBar:vertical { background: transparent; width: 6px; margin: 0px; }"
                   "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: %2px; }"
                   "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
                   "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
        .arg(color::kOutline)
        .arg(minimumHandleHeight);
}

} // namespace ui
