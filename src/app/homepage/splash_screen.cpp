#include "app/homepage/splash_screen.h"

#include "app/login/login_manager.h"
#include "base/global_config.h"
#include "widgets/builders.h"
#include "widgets/placement.h"

#include <QFileInfo>
#include <QLabel>
#include <QMovie>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr auto kTick = 100ms;
constexpr auto kFastPhase = 4000ms;
constexpr int kFastPhasePercent = 96;
constexpr int kComplete = 100;
constexpr auto kLingerWhenComplete = 100ms;

constexpr QSize kInitialSize{1024, 534};
constexpr QSize kBottomBandSize{1280, 274};
constexpr QSize kGlobeGlowSize{546, 472};
constexpr QPoint kGlobeGlowOffset{-135, -20};
constexpr QSize kGlobeSize{276, 276};
constexpr QSize kBrandSize{78, 28};
constexpr int kBrandTop = 118;
constexpr QSize kTipSize{185, 28};
constexpr QSize kPercentSize{60, 28};
constexpr int kTipTop = 169;
constexpr int kTipLineWidth = 234;
constexpr int kPercentOffset = 190;
constexpr int kTextSize = 20;
constexpr char kPercentColor[] = "#9F1FFF";
constexpr char kBackgroundColor[] = "#F4F5FF";
constexpr int kCornerRadius = 8;

constexpr char kInstalledAnimations[] = "static-images/splash/";

// Every frame takes time from the page that is loading underneath.
constexpr int kFramesPerSecond = 15;

template <class Widget>
Widget* placed(QWidget* parent, const QSize& size, Widget* widget) {
    widget->setParent(parent);
    widget->resize(size);
    return widget;
}

QWidget* picture(const QString& name) {
    auto* widget = new QSvgWidget;
    widget->renderer()->setFramesPerSecond(kFramesPerSecond);
    widget->load(":/resource/images/splash/" + name + ".svg");
    widget->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    return widget;
}

/// The animation installed beside the program, or the built-in one when there is none that can be read.
QWidget* animation(const QString& name) {
    const QString installed = KVNGlobalConfig::appDirPath() + kInstalledAnimations + name + ".gif";
    if (!QFileInfo(installed).isFile())
        return picture(name);
    auto owner = std::make_unique<QLabel>();
    QLabel* const label = owner.get();
    label->setScaledContents(true);
    auto* movie = new QMovie(installed, {}, label);
    QObject::connect(movie, &QMovie::frameChanged, label, [label, movie] {
        label->setPixmap(movie->currentPixmap().scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
    // The first frame is read as it starts. A damaged file would leave the label empty for the whole splash.
    movie->start();
    return movie->currentPixmap().isNull() ? picture(name) : owner.release();
}

} // namespace

KVNSplashScreen::KVNSplashScreen(QWidget* parent)
    : QWidget(parent), background_(ui::named("widget_bg_", new QWidget(this))),
      bottomBand_(placed(this, kBottomBandSize, picture("bottom_bg"))),
      globeGlow_(placed(this, kGlobeGlowSize, picture("globe_bg"))),
      globe_(placed(this, kGlobeSize, animation("globe"))),
      fullWindow_(placed(this, kInitialSize, animation("full_screen"))),
      brand_(placed(this, kBrandSize, picture("yours"))),
      tip_(placed(this, kTipSize, ui::label(tr("您的数据正在生成中"), {kTextSize, ui::color::kText, ui::kMedium}))),
      percent_(placed(this, kPercentSize, ui::label("1%", {kTextSize, kPercentColor, ui::kMedium}))) {
    setObjectName("KVNSplashScreen");
    setWindowTitle("Form");
    ui::makeTranslucent(this, Qt::Tool);
    setAttribute(Qt::WA_DeleteOnClose);
    // The main window's background would otherwise reach every widget here.
    setStyleSheet("QWidget { background: transparent; }");
    background_->setStyleSheet(ui::cardStyle("widget_bg_", kBackgroundColor, kCornerRadius));
    resize(kInitialSize);

    connect(&progressTimer_, &QTimer::timeout, this, &KVNSplashScreen::slotTimeout);
    if (!LoginManager::instance()->isAutoLoginPending())
        restartProgress();
}

void KVNSplashScreen::setTipText(const QString& text) {
    tip_->setText(text);
    arrange();
}

void KVNSplashScreen::setPercentVisible(bool visible) {
    percent_->setVisible(visible);
}

void KVNSplashScreen::restartProgress() {
    sinceStart_.start();
    progressTimer_.start(kTick);
}

void KVNSplashScreen::finish() {
    progressTimer_.stop();
    showPercent(kComplete);
    QTimer::singleShot(kLingerWhenComplete, this, &QWidget::close);
}

int KVNSplashScreen::percentAfter(std::chrono::milliseconds elapsed) {
    if (elapsed <= kFastPhase)
        return static_cast<int>(elapsed * kFastPhasePercent / kFastPhase);
    return static_cast<int>(std::min<int64_t>(kComplete, kFastPhasePercent + (elapsed - kFastPhase) / 1s));
}

void KVNSplashScreen::slotTimeout() {
    const int percent = percentAfter(std::chrono::milliseconds(sinceStart_.elapsed()));
    showPercent(percent);
    if (percent == kComplete)
        close();
}

void KVNSplashScreen::showPercent(int percent) {
    percent_->setText(QString::number(percent) + '%');
}

void KVNSplashScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    emit sigHasShown();
}

void KVNSplashScreen::closeEvent(QCloseEvent* event) {
    progressTimer_.stop();
    QWidget::closeEvent(event);
    emit sigPlayEnd();
}

void KVNSplashScreen::resizeEvent(QResizeEvent*) {
    arrange();
}

void KVNSplashScreen::arrange() {
    background_->setGeometry(rect());
    fullWindow_->setGeometry(rect());
    bottomBand_->move(0, height() - bottomBand_->height());
    globe_->move(ui::centeredIn(rect(), kGlobeSize));
    globeGlow_->move(globe_->pos() + kGlobeGlowOffset);
    brand_->move((width() - brand_->width()) / 2, kBrandTop);

    const bool tipOnly = tip_->text().trimmed().compare("loading", Qt::CaseInsensitive) == 0;
    tip_->resize(tipOnly ? tip_->sizeHint().width() : kTipSize.width(), kTipSize.height());
    tip_->move((width() - (tipOnly ? tip_->width() : kTipLineWidth)) / 2, kTipTop);
    percent_->move((width() - kTipLineWidth) / 2 + kPercentOffset, kTipTop);
}
