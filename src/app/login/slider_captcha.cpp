#include "app/login/slider_captcha.h"

#include "app/login/login_style.h"
#include "base/global_config.h"
#include "base/log.h"
#include "base/qt_json.h"
#include "net/http/http_request.h"
#include "widgets/builders.h"
#include "widgets/extern_lab.h"
#include "widgets/image_label.h"

#include <QSlider>
#include <QStackedWidget>
#include <QTimer>

namespace {

constexpr char kGenerateApi[] = "baas-login/captcha/generate";
constexpr char kValidateApi[] = "baas-login/captcha/validate";
constexpr int kTimeoutSeconds = 600;
constexpr int kSuccessCode = 200;
constexpr const char* kSizeKeys[] = {"bgImageHeight", "bgImageWidth", "sliderImageHeight", "sliderImageWidth"};
/// The platform's pictures have twice the size at which they are shown.
constexpr int kPictureScale = 2;
constexpr std::chrono::milliseconds kErrorLookDuration(500);

constexpr QSize kSize(364, 350);
constexpr QSize kBackgroundSize(320, 200);
constexpr QSize kPieceSize(55, 200);
constexpr QRect kRefreshRect(290, 10, 20, 20);
constexpr QSize kSpinnerSize(48, 48);
constexpr int kSliderHeight = 40;
constexpr char kEdgeColor[] = "#E9ECF0";
constexpr char kSliderStyle[] =
    "QSlider { border-radius: 4px; border: 1px solid #E9ECF0; background: #F7F8F9; }"
    "QSlider::groove { border: none; height: 40px; }"
    "QSlider::handle { border-image: url(:/resource/images/sliderverify/%1.svg); width: 40px; }"
    "QSlider::sub-page { background: %2; border-radius: 4px; }";

/// A POST of the body, or a GET when there is none. Nothing when the transfer fails.
std::optional<QJsonObject> ask(const char* path, const QJsonObject& body = {}) {
    const bool post = !body.isEmpty();
    KVNHttpRequest request;
    if (!request.SyncSendRequest(KVNGlobalConfig::instance()->getFullUrl(path).toStdString(), post, {},
                                 {{"Content-Type", "application/json"}}, post ? compactJson(body).toStdString() : "",
                                 kTimeoutSeconds)) {
        LOG_ERROR("[Login] login req failure, ret = {}, login type: ", request.lastResult());
        return std::nullopt;
    }
    return parseObject(QByteArray::fromStdString(request.responseText()));
}

/// The text may be a data URL.
QPixmap pixmapFromBase64(const QString& text) {
    QPixmap picture;
    picture.loadFromData(QByteArray::fromBase64((text.contains(',') ? text.section(',', 1, 1) : text).toLatin1()));
    return picture;
}

QWidget* makeLoadingMask() {
    auto* spinner = new KVNExternLab;
    spinner->setFixedSize(kSpinnerSize);
    spinner->setImage(":/resource/images/uicomponent/waiting.svg", kSpinnerSize);
    spinner->startAnimation();
    return ui::card("loadingMask", kEdgeColor, 4, ui::column({}, {{spinner, 0, Qt::AlignCenter}}));
}

QLabel* centredHint(const QString& text) {
    QLabel* hint = ui::label(text, {14, ui::color::kSecondaryText});
    hint->setAlignment(Qt::AlignCenter);
    return hint;
}

} // namespace

sliderverify1::sliderverify1(QWidget* parent)
    : QDialog(parent), pictureArea_(new QStackedWidget), sliderArea_(new QStackedWidget),
      background_(new imageLabel(kBackgroundSize)), piece_(new imageLabel(kPieceSize, background_)),
      slider_(new QSlider(Qt::Horizontal)), hint_(centredHint("向右滑动滑块完成验证")) {
    ui::makeTranslucent(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setFixedSize(kSize);
    setupPictureArea();
    setupSliderArea();

    QPushButton* closeButton = makeCloseIcon("close_btn");
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    QLayout* title =
        ui::row({.margins = {16, 12, 16, 12}},
                {{ui::label("请完成下列验证后继续", {16, ui::color::kText, ui::kMedium}), 1}, closeButton});
    QLayout* puzzle = ui::column({.margins = {20, 20, 20, 26}, .spacing = 16}, {pictureArea_, sliderArea_});
    QLayout* body = ui::column({}, {{title, 1}, ui::separator(kEdgeColor), puzzle});
    ui::setShadowedCard(this, ui::card("widget_body_", ui::color::kWhite, 4, body), ui::all(2), 10);
}

void sliderverify1::setupPictureArea() {
    QPushButton* refresh = ui::named("refresh_btn", ui::button({}, ui::iconButtonStyle()));
    refresh->setParent(background_);
    refresh->setFocusPolicy(Qt::NoFocus);
    refresh->setIcon(QIcon(":/resource/images/sliderverify/refresh.svg"));
    refresh->setIconSize(kRefreshRect.size());
    refresh->setGeometry(kRefreshRect);
    connect(refresh, &QPushButton::clicked, this, &sliderverify1::refreshCaptcha);

    pictureArea_->setFixedSize(kBackgroundSize);
    pictureArea_->addWidget(makeLoadingMask());
    pictureArea_->addWidget(background_);
}

void sliderverify1::setupSliderArea() {
    slider_->setRange(0, kBackgroundSize.width() - kPieceSize.width());
    slider_->setCursor(Qt::ClosedHandCursor);
    // The hint hides during the drag, and would take the release with it.
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    slider_->setLayout(ui::column({}, {hint_}));
    connect(slider_, &QSlider::sliderPressed, this, &sliderverify1::slotSliderPressed);
    connect(slider_, &QSlider::valueChanged, this, &sliderverify1::slotSliderValueChanged);
    connect(slider_, &QSlider::sliderReleased, this, &sliderverify1::slotSliderRelease);

    sliderArea_->setFixedHeight(kSliderHeight);
    sliderArea_->addWidget(ui::card("waiting", "#F7F8F9", 4, ui::column({}, {centredHint("图片加载中...")})));
    sliderArea_->addWidget(slider_);
}

void sliderverify1::setLook(const QString& handlePicture, const QString& fillColor) {
    slider_->setStyleSheet(QString(kSliderStyle).arg(handlePicture, fillColor));
}

void sliderverify1::refreshCaptcha() {
    slider_->setValue(0);
    setLook("right", brandColor().isEmpty() ? "#2277FF" : brandColor());
    hint_->show();
    requestCaptcha();
}

void sliderverify1::requestCaptcha() {
    if (const auto answer = ask(kGenerateApi))
        slotCapcha(*answer);
}

void sliderverify1::slotCapcha(const QJsonObject& answer) {
    const int code = answer["success"].toBool() ? answer["code"].toInt() : 0;
    const bool usable = code == kSuccessCode;
    const QJsonObject captcha = answer["data"]["captcha"].toObject();
    challenge_["generatorId"] = usable ? answer["data"]["generatorId"].toString() : QString();
    for (const char* key : kSizeKeys)
        challenge_[key] = usable ? captcha[key].toInt() : -1;

    if (usable)
        applyCaptchaImages(captcha);
    else
        LOG_ERROR("captchaGen failed!----{}", code);
}

void sliderverify1::applyCaptchaImages(const QJsonObject& captcha) {
    for (const auto& [label, key] : {std::pair{background_, "bgImage"}, {piece_, "sliderImage"}}) {
        if (const QPixmap picture = pixmapFromBase64(captcha[key].toString()); !picture.isNull())
            label->setPixmap(picture);
    }
    pictureArea_->setCurrentWidget(background_);
    sliderArea_->setCurrentWidget(slider_);
    shownTime_ = QDateTime::currentDateTimeUtc();
}

void sliderverify1::record(const char* type, int x) {
    const qint64 elapsedSinceShown = shownTime_.isValid() ? shownTime_.msecsTo(QDateTime::currentDateTimeUtc()) : -1;
    track_.append(QJsonObject{{"t", elapsedSinceShown}, {"type", type}, {"x", x}, {"y", 0}});
}

void sliderverify1::slotSliderPressed() {
    track_ = {};
    record("down", 0);
}

void sliderverify1::slotSliderValueChanged(int pos) {
    hint_->hide();
    piece_->move(pos, 0);
    record("move", pos * kPictureScale);
}

void sliderverify1::slotSliderRelease() {
    QJsonObject last = track_.takeAt(track_.size() - 1).toObject();
    last["type"] = "up";
    track_.append(last);

    QJsonObject track = challenge_;
    track["startSlidingTime"] = shownTime_.toString(Qt::ISODateWithMs);
    track["endSlidingTime"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    track["trackList"] = track_;
    verifyCaptcha(track);
}

void sliderverify1::verifyCaptcha(const QJsonObject& track) {
    const QJsonObject answer = ask(kValidateApi, {{"generatorId", track["generatorId"]}, {"imageCaptchaTrack", track}})
                                   .value_or(QJsonObject());
    if (answer["success"].toBool()) {
        setLook("pass", "#08E0A0");
        emit signalCaptPass(answer["data"]["data"].toString());
        close();
        return;
    }
    LOG_ERROR("captchaValid failed! ---- code: {}, msg: {}", answer["code"].toInt(), answer["msg"].toString());
    setLook("error", "#FF5555");
    QTimer::singleShot(kErrorLookDuration, this, &sliderverify1::refreshCaptcha);
}

void sliderverify1::closeEvent(QCloseEvent* event) {
    emit signalSliderClosed();
    QDialog::closeEvent(event);
}
