#include "widgets/topbar.h"

#include "base/global_config.h"
#include "widgets/builders.h"
#include "widgets/theme.h"

#include <QEvent>

namespace {

constexpr int kBarHeight = 32;
constexpr int kIconSide = 16;
constexpr QSize kMinimumTitleSize{200, 20};
constexpr int kButtonSpacing = 12;

} // namespace

topbar::topbar(QWidget* parent)
    : QWidget(parent), icon_(ui::named("main_icon_", ui::pictureLabel(QPixmap(ui::kLogo), {kIconSide, kIconSide}))),
      title_(ui::named("main_title_", ui::label(KVNGlobalConfig::instance()->app().name, {.weight = ui::kSemiBold}))) {
    setObjectName("topbar");
    setStyleSheet("background-color:transparent;");
    setFixedHeight(kBarHeight);
    title_->setMinimumSize(kMinimumTitleSize);
    title_->setAlignment(Qt::AlignCenter);

    QLayout* const windowButtons =
        ui::row({.spacing = kButtonSpacing}, {addButton(Minimize, "minimize_button_", "minimizedwin"),
                                              addButton(Settings, "label_setting_", "settings_line"),
                                              addButton(Close, "close_button_", "closed_line")});
    setLayout(ui::row({{12, 2, 14, 2}, 10}, {icon_, title_, ui::Stretch{}, windowButtons}));
}

QLabel* topbar::addButton(BtnType type, const char* objectName, const char* glyph) {
    QLabel* const button = ui::named(objectName, ui::glyphLabel(glyph, Qt::black, kIconSide));
    button->installEventFilter(this);
    buttons_[type] = button;
    return button;
}

QList<QWidget*> topbar::buttons() const {
    return buttons_.values();
}

void topbar::setIconHidden(bool hidden) {
    icon_->setHidden(hidden);
}

void topbar::setTitleHidden(bool hidden) {
    title_->setHidden(hidden);
}

bool topbar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    emit signalBarType(buttons_.key(static_cast<QWidget*>(watched)));
    return true;
}
