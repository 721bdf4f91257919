#include "widgets/loading_view.h"

#include "widgets/builders.h"
#include "widgets/extern_lab.h"

namespace {

constexpr QSize kPictureSize(50, 50);

} // namespace

LoadingView::LoadingView(QWidget* parent) : QWidget(parent) {
    auto* picture = ui::named("label", new KVNExternLab);
    picture->setFixedSize(kPictureSize);
    picture->setImage(":/resource/images/PictureViewer/loading.svg", kPictureSize);
    picture->startAnimation();

    QLabel* info = ui::named("info", ui::label({}, {.size = 16}));
    info->setAlignment(Qt::AlignCenter);

    setLayout(ui::column({}, {ui::Stretch{}, {picture, 0, Qt::AlignHCenter}, ui::Space{10}, info, ui::Stretch{}}));
    resize(400, 300);
    hide();
}

void LoadingView::setBackgroundColor(const QColor& color) {
    QPalette palette;
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    setAutoFillBackground(true);
}
