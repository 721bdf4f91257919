#include "app/login/page_parts.h"

#include "app/login/login_manager.h"
#include "base/global_config.h"
#include "widgets/builders.h"
#include "widgets/theme.h"
#include "widgets/ui_helper.h"

#include <QIcon>
#include <QMouseEvent>

namespace {

constexpr int kSpinnerOffset = -80;
constexpr QSize kBuiltInLogoSize(72, 72);
constexpr int kMaxLogoHeight = 48;
constexpr int kBackRowHeight = 40;

} // namespace

KVNAbstractLoginWidget::KVNAbstractLoginWidget(QWidget* parent) : QWidget(parent) {
    connect(LoginManager::instance(), &LoginManager::sigLoginResult, this, &KVNAbstractLoginWidget::slotLoginResult);
}

QString KVNAbstractLoginWidget::beginLogin() {
    KVNUIHelper::showLoading(this, true, kSpinnerOffset);
    return requestId_ = KVNGlobalConfig::newUuid();
}

void KVNAbstractLoginWidget::slotLoginResult(bool succeed, const QString& req_seq_id, int code,
                                             const QString& err_msg) {
    if (req_seq_id != requestId_)
        return;
    KVNUIHelper::showLoading(this, false);
    onLoginAnswered(succeed, code, err_msg);
    emit sigUILoginResult(succeed, code, err_msg);
}

KVNLoginBrandHeaderWidget::KVNLoginBrandHeaderWidget(QWidget* parent)
    : QWidget(parent), logo_(ui::named("label_logo_", ui::pictureLabel({}, kBuiltInLogoSize))),
      title_(ui::named("label_brand_", ui::label("Vorrin Varrow", {20, ui::color::kText, ui::kMedium}))) {
    title_->setAlignment(Qt::AlignCenter);
    setLayout(ui::column({.spacing = 12}, {{logo_, 0, Qt::AlignHCenter}, title_}));
    showBuiltInLogo();
}

void KVNLoginBrandHeaderWidget::setTitle(const QString& title) {
    title_->setText(title);
}

void KVNLoginBrandHeaderWidget::setLogo(const QPixmap& logo, const QSize& size) {
    logo_->setFixedSize(size);
    logo_->setPixmap(logo);
}

void KVNLoginBrandHeaderWidget::showBuiltInLogo() {
    setLogo(QIcon(ui::kLogo).pixmap(kBuiltInLogoSize), kBuiltInLogoSize);
}

QSize KVNLoginBrandHeaderWidget::logoSize(const QSize& pixels, qreal pixelRatio, int maxWidth) {
    const QSize room(std::max(maxWidth, kMaxLogoHeight), kMaxLogoHeight);
    const QSize own(int(pixels.width() / pixelRatio), int(pixels.height() / pixelRatio));
    return own == own.boundedTo(room) ? own : pixels.scaled(room, Qt::KeepAspectRatio);
}

void KVNLoginBrandHeaderWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (logo_->geometry().contains(event->pos()))
        emit sigLogoDoubleClicked();
}

KVNLoginNavBackWidget::KVNLoginNavBackWidget(const QString& text, QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(kBackRowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setLayout(ui::row({.margins = {0, 0, 0, 8}, .spacing = 4},
                      {ui::glyphLabel("arrows_leftarrow_line", ui::color::kSecondaryText, 20),
                       ui::label(text, {14, ui::color::kSecondaryText}), ui::Stretch{}}));
}

void KVNLoginNavBackWidget::mousePressEvent(QMouseEvent* event) {
    event->setAccepted(event->button() == Qt::LeftButton);
}

void KVNLoginNavBackWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->setAccepted(event->button() == Qt::LeftButton && rect().contains(event->pos()));
    if (event->isAccepted())
        emit sigBackClicked();
}
