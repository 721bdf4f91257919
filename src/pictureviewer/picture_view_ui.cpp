// PictureView: its widgets and its size.

#include "base/global_config.h"
#include "pictureviewer/picture_area.h"
#include "pictureviewer/picture_view.h"
#include "widgets/builders.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace {

constexpr double kButtonZoomStep = 0.2;
/// The share of the width at either edge in which the pointer brings up a step button.
constexpr double kStepZone = 0.25;

QString pictureNamed(const QString& name) {
    return ":/resource/images/PictureViewer/" + name + ".svg";
}

QPushButton* roundButton(const QString& name, int side, const QString& normal, const QString& hovered,
                         const QString& pressed) {
    QPushButton* const button =
        ui::named(name, ui::button({}, QString("QPushButton{border:none;border-radius:%1px;background:%2}"
                                               "QPushButton:hover{background:%3}QPushButton:pressed{background:%4}")
                                           .arg(QString::number(side / 2), normal, hovered, pressed)));
    button->setFixedSize(side, side);
    button->setIcon(QIcon(pictureNamed(name)));
    button->setIconSize({20, 20});
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

void PictureView::setupUi() {
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(600, 400);
    resize(600, 840);
    setWindowTitle("图片查看");

    const auto stepButton = [this](const QString& name, int direction) {
        QPushButton* const button = roundButton(name, 50, "#19000000", "#4c000000", "#4c000000");
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, direction] { step(direction); });
        return button;
    };
    leftButton_ = stepButton("left", -1);
    rightButton_ = stepButton("right", 1);
    area_ = new PictureArea;
    area_->setLayout(ui::row({.margins = {10, 0, 10, 0}}, {leftButton_, ui::Stretch{}, rightButton_}));
    connect(area_, &PictureArea::hovered, this, &PictureView::updateNaviButtons);
    setLayout(ui::column({}, {{area_, 1}, makeBottomBar()}));
}

QWidget* PictureView::makeBottomBar() {
    const auto tool = [this](const QString& name, auto action) {
        QPushButton* const button = roundButton(name, 32, "transparent", "#80c7c7c7", "#80808080");
        connect(button, &QPushButton::clicked, this, action);
        return button;
    };
    caption_ = ui::named("caption", ui::label(windowTitle(), {.size = 13, .color = ui::color::kDisabledText}));
    viewTools_ =
        ui::box("viewTools", ui::row({.spacing = 10}, {
                                                          tool("zoom-in", [this] { area_->zoomBy(kButtonZoomStep); }),
                                                          tool("zoom-out", [this] { area_->zoomBy(-kButtonZoomStep); }),
                                                          tool("refresh", [this] { area_->rotateImage(); }),
                                                      }));
    QWidget* const bar =
        ui::box("bottomBar", ui::row({.margins = {5, 0, 5, 0}},
                                     {
                                         ui::pictureLabel(QPixmap(pictureNamed("picture-image")), {18, 18}),
                                         ui::Space{5},
                                         caption_,
                                         ui::Stretch{},
                                         viewTools_,
                                         ui::Space{10},
                                         tool("download", [this] { saveImage(); }),
                                         ui::Space{40},
                                     }));
    bar->setFixedHeight(48);
    return bar;
}

QSize PictureView::frameSizeFor(QSize picture, const QSize& screen) {
    constexpr int kBarAllowance = 40;
    constexpr int kSmallestSide = 600;
    constexpr double kShareOfScreen = 0.8;
    const int usableHeight = screen.height() - kBarAllowance;
    const int reducedHeight = static_cast<int>(usableHeight * kShareOfScreen);
    const double ratio = double(picture.width()) / picture.height();

    if (picture.width() <= screen.width() && picture.height() <= usableHeight) {
        picture = picture.expandedTo({kSmallestSide, kSmallestSide});
    } else if (picture.width() >= screen.width()) {
        const int width = static_cast<int>(screen.width() * kShareOfScreen);
        picture = {width, picture.height() < usableHeight ? static_cast<int>(width / ratio) : reducedHeight};
    } else {
        picture = {static_cast<int>(reducedHeight * ratio), reducedHeight};
    }
    return (picture + QSize(0, kBarAllowance)).boundedTo(screen - QSize(2, 2));
}

void PictureView::ResizeFrameSize(const QSize& picture) {
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (isMaximized() || isFullScreen() || !screen)
        return;
    resize(frameSizeFor(picture, screen->size()));
    centerOnCursorScreen();
}

void PictureView::updateNaviButtons(double pointerPosition) {
    leftButton_->setVisible(pointerPosition < kStepZone && canStep(-1));
    rightButton_->setVisible(pointerPosition > 1 - kStepZone && canStep(1));
}

void PictureView::setCaption(const Item& item, qint64 size) {
    const QString sizeText = KVNGlobalConfig::formatFileSize(size);
    const QString time = QDateTime::fromMSecsSinceEpoch(item.sendTime).toString("MM/dd HH:mm");
    caption_->setText(item.senderName.isEmpty()
                          ? ' ' + sizeText
                          : QString("(%1%2(%3|%4))").arg(tr("From"), item.senderName, time, sizeText));
}

void PictureView::contextMenuEvent(QContextMenuEvent* event) {
    auto* const menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("copy"), this, &PictureView::onCopy);
    menu->popup(event->globalPos());
}
