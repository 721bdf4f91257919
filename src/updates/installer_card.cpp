#include "updates/installer_card.h"

#include "widgets/builders.h"

#include <QIcon>

namespace updates {
namespace {

constexpr int kCardWidth = 420;
constexpr int kCardRadius = 16;
constexpr int kPadding = 20;
constexpr int kCloseSide = 24;

} // namespace

QPushButton* makeCloseButton() {
    QPushButton* button = ui::button("×", ui::linkButtonStyle({20, "#5C6270"}, ui::color::kText));
    button->setFixedSize(kCloseSide, kCloseSide);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    return ui::named("pushButton_close_", button);
}

QWidget* makeHeader(const QString& pictureName, const QString& file, int side, QLabel* heading) {
    const QSize size(side, side);
    QLabel* picture = ui::named(pictureName, ui::pictureLabel(QIcon(file).pixmap(size), size));
    heading->setAlignment(Qt::AlignCenter);
    return ui::box("widget_icon_title_", ui::column({.spacing = 12}, {{picture, 0, Qt::AlignHCenter}, heading}));
}

QBoxLayout* setInstallerCard(QWidget* window, const QString& cardName, int height, QPushButton* closeButton,
                             QBoxLayout* content) {
    content->setContentsMargins(kPadding, 0, kPadding, 0);
    content->setSpacing(16);
    QBoxLayout* layout =
        ui::column({}, {ui::row({{0, kPadding, kPadding, 0}}, {ui::Stretch{}, closeButton}), content, ui::Stretch{}});
    window->setLayout(ui::column({}, {ui::card(cardName, ui::color::kWhite, kCardRadius, layout)}));
    window->setStyleSheet(R"(QLabel, QPushButton { font-family: "PingFang SC"; })");
    window->setFixedSize(kCardWidth, height);
    window->setAttribute(Qt::WA_DeleteOnClose);
    return layout;
}

} // namespace updates
