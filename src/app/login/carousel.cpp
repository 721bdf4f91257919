#include "app/login/carousel.h"

#include "base/global_config.h"
#include "widgets/builders.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

struct Slide {
    const char* title;
    const char* subtitle;
};

constexpr Slide kSlides[] = {{"内容创作", "激发创意灵感·高效产出优质内容"},
                             {"办公提效", "智能优化流程·大幅提升工作效能"},
                             {"生活方式", "定制个性方案·悦享健康便捷日常"},
                             {"财务金融", "精准洞察数据·智能辅助财富管理"},
                             {"研究学习", "深度整合知识·加速学术科研探索"}};
constexpr int kSlideCount = std::size(kSlides);
constexpr char kPicturePath[] = ":/resource/images/login/carousel/login_loop_%1.svg";
/// Pictures installed beside the program take the place of the built-in ones.
constexpr char kInstalledPicturePath[] = "static-images/login/carousel/login_loop_%1.png";

constexpr QSize kSize(340, 492);
constexpr QSize kDotSize(8, 8);
constexpr QSize kCurrentDotSize(20, 8);
constexpr char kDotStyle[] = "QPushButton { border-radius: 4px; background: %1; border: none; }";
constexpr std::chrono::seconds kInterval(4);

} // namespace

KVNLoginCarouselWidget::KVNLoginCarouselWidget(QWidget* parent)
    : QWidget(parent), title_(ui::label({}, {24, ui::color::kWhite, ui::kMedium})),
      subtitle_(ui::label({}, {16, ui::color::kWhite})) {
    setFixedSize(kSize);
    for (int index = 0; index < kSlideCount; ++index)
        installed_.append(QPixmap(KVNGlobalConfig::appDirPath() + QString(kInstalledPicturePath).arg(index + 1)));
    QWidget* caption = ui::card("widget_caption_", "rgba(0, 0, 0, 77)", 8,
                                ui::column({.margins = {16, 12, 16, 12}, .spacing = 4},
                                           {{title_, 0, Qt::AlignHCenter}, {subtitle_, 0, Qt::AlignHCenter}}));
    setLayout(
        ui::column({.margins = {0, 28, 0, 16}}, {{caption, 0, Qt::AlignHCenter}, ui::Stretch{}, makeIndicators()}));
    selectSlide(0);

    connect(&timer_, &QTimer::timeout, this, &KVNLoginCarouselWidget::slotAutoNext);
    timer_.start(kInterval);
}

QLayout* KVNLoginCarouselWidget::makeIndicators() {
    QHBoxLayout* strip = ui::row({.spacing = 8}, {ui::Stretch{}});
    for (int index = 0; index < kSlideCount; ++index) {
        QPushButton* dot = ui::button({}, {});
        dot->setFocusPolicy(Qt::NoFocus);
        connect(dot, &QPushButton::clicked, this, [this, index] { slotIndexClicked(index); });
        strip->addWidget(dot);
        indicators_.append(dot);
    }
    strip->addStretch(1);
    return strip;
}

void KVNLoginCarouselWidget::selectSlide(int index) {
    current_ = index >= 0 && index < kSlideCount ? index : 0;
    title_->setText(kSlides[current_].title);
    subtitle_->setText(kSlides[current_].subtitle);
    for (QPushButton* dot : qAsConst(indicators_)) {
        const bool isCurrent = dot == indicators_.at(current_);
        dot->setStyleSheet(QString(kDotStyle).arg(isCurrent ? ui::color::kAccent : "#D7D9DE"));
        dot->setFixedSize(isCurrent ? kCurrentDotSize : kDotSize);
    }
    update();
}

void KVNLoginCarouselWidget::slotIndexClicked(int index) {
    selectSlide(index);
    timer_.start();
}

void KVNLoginCarouselWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const QPixmap& installed = installed_.at(current_); !installed.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), installed);
    } else {
        QSvgRenderer(QString(kPicturePath).arg(current_ + 1)).render(&painter, rect());
    }
}
