#include "widgets/browser_titlebar.h"

#include "widgets/builders.h"

#include <QHoverEvent>

namespace {

constexpr int kBarHeight = 36;
constexpr int kPillHeight = 32;
constexpr int kIconSide = 16;
constexpr int kSwitchableTriggerWidth = 70;
constexpr int kPlainTriggerWidth = 60;
/// The part of the user area that counts as the avatar; a little larger than the disc.
constexpr int kAvatarSquare = 30;
/// On the upper right corner of the bell.
constexpr QRect kUnreadDot(20, 6, 7, 7);

constexpr char kPersonalGradient[] = "qlineargradient(x1:0,y1:0,x2:1,y2:1, stop:0 #8B7CFF, stop:1 #6B5CFF)";
constexpr char kEnterpriseGradient[] = "qlineargradient(x1:0,y1:0,x2:1,y2:1, stop:0 #5B8FFF, stop:1 #4B7CFF)";
constexpr char kHoverBackground[] = "#4CFFFFFF";
constexpr char kUserGuideStyle[] =
    "QPushButton { background: #E9F1FF; color: #2177FF; border: 0px; border-radius: 8px; outline: none;"
    "              font-size: 12px; font-weight: 500; }"
    "QPushButton:hover { background: #DEE9FF; }"
    "QPushButton:pressed { background: #D2E2FF; }";

QLabel* glyphButton(const QString& objectName, const QString& glyph, const QColor& color) {
    return ui::named(objectName, ui::glyphLabel(glyph, color, kIconSide));
}

/// A label whose mouse events go to the part around it.
QLabel* passive(const QString& objectName, QLabel* label) {
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return ui::named(objectName, label);
}

QLabel* pillText(const QString& objectName, const QString& text) {
    return passive(objectName, ui::label(text, {13, ui::color::kBarText, ui::kMedium}));
}

QWidget* pill(const QString& objectName, const QString& background, QLayout* layout) {
    QWidget* pill = ui::card(objectName, background, kPillHeight / 2, layout);
    pill->setFixedHeight(kPillHeight);
    pill->hide();
    return pill;
}

bool isInside(const QWidget* part, const QObject* object) {
    return part->isAncestorOf(qobject_cast<const QWidget*>(object));
}

} // namespace

KVNBrowserTitlebar::KVNBrowserTitlebar(QWidget* parent, bool hideNavigation)
    : QWidget(parent), back_(glyphButton("label_back_btn_", "totheleft_line", ui::color::kText)),
      forward_(glyphButton("label_forward_btn_", "right_line", ui::color::kText)),
      refresh_(glyphButton("label_refresh_btn_", "refresh_line", ui::color::kText)),
      pageTitle_(ui::named("label_page_title_", ui::label({}, {}))),
      minimize_(glyphButton("label_minimize_btn_", "minimizedwin", Qt::black)),
      maximize_(glyphButton("label_maximize_btn_", "maximizewin", Qt::black)),
      close_(glyphButton("label_close_btn_", "closed_line", Qt::black)) {
    setupUi(hideNavigation);
}

void KVNBrowserTitlebar::setupUi(bool hideNavigation) {
    setObjectName("KVNBrowserTitlebar");
    setStyleSheet("QWidget { background: transparent; }");
    resize(969, kBarHeight);
    setFixedHeight(kBarHeight);
    // A long title is cut off; it must not widen the window.
    pageTitle_->setMinimumWidth(1);

    QWidget* navigation = buildNavigation();
    setLayout(
        ui::row({{16, 2, 12, 2}, 10},
                {navigation, pageTitle_, ui::Stretch{}, buildUserGuide(), buildMessageBoxEntry(), buildQuotaArea(),
                 buildMyArea(), withHoverBackground("widget_min_bg_", minimize_),
                 withHoverBackground("widget_max_bg_", maximize_), withHoverBackground("widget_close_bg_", close_)}));
    if (hideNavigation) {
        navigation->hide();
        pageTitle_->hide();
    }
}

QWidget* KVNBrowserTitlebar::buildNavigation() {
    return ui::box("widget_navigtor_buttons_", ui::row({.spacing = 8}, {back_, forward_, refresh_}));
}

QWidget* KVNBrowserTitlebar::buildUserGuide() {
    userGuide_ = ui::named("pushButton_user_guide_", ui::button(tr("新手引导"), kUserGuideStyle));
    userGuide_->setFixedSize(86, kPillHeight);
    userGuide_->setIcon(ui::glyph("lamp_line", "#2177FF", kIconSide));
    userGuide_->setIconSize({kIconSide, kIconSide});
    // What the button opens is in the page, which has to keep the keyboard.
    userGuide_->setFocusPolicy(Qt::NoFocus);
    QWidget* cluster = ui::box("widget_user_guide_cluster_", ui::row({}, {userGuide_}));
    cluster->hide();
    return cluster;
}

QWidget* KVNBrowserTitlebar::buildMessageBoxEntry() {
    QLabel* bell = glyphButton("label_message_icon_", "bells_line", ui::color::kBarText);
    messageBoxEntry_ = pill("widget_message_box_entry_", ui::color::kWhite, ui::row({}, {{bell, 0, Qt::AlignCenter}}));
    messageBoxEntry_->setFixedWidth(kPillHeight);
    messageBoxEntry_->setCursor(Qt::PointingHandCursor);

    unreadDot_ = ui::named("label_unread_dot_", new QLabel(messageBoxEntry_));
    unreadDot_->setStyleSheet(ui::cardStyle(unreadDot_->objectName(), ui::color::kError, kUnreadDot.width() / 2));
    unreadDot_->setGeometry(kUnreadDot);
    unreadDot_->hide();
    return messageBoxEntry_;
}

QWidget* KVNBrowserTitlebar::buildQuotaArea() {
    QLabel* diamond = ui::named("label_quota_diamond_", ui::glyphLabel("diamond_line", "#6B5CFF", 14));
    quotaValue_ = pillText("label_quota_value_", tr("--"));
    quotaArea_ = pill("widget_quota_area_", "#EDEFFE", ui::row({{10, 0, 10, 0}, 4}, {diamond, quotaValue_}));
    quotaArea_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    quotaArea_->setCursor(Qt::PointingHandCursor);
    return quotaArea_;
}

QWidget* KVNBrowserTitlebar::buildMyArea() {
    avatarLetter_ = passive("label_avatar_letter_", ui::makeAvatarLabel(ui::avatarLetter({}), kPersonalGradient));
    avatarArea_ = ui::box("widget_avatar_area_", ui::row({}, {avatarLetter_}));
    avatarArea_->setFixedSize(avatarLetter_->size());
    avatarArea_->setCursor(Qt::PointingHandCursor);

    // The trigger's empty end reaches into the rounded corner, so there is no right margin.
    myArea_ = pill("widget_my_area_", ui::color::kWhite,
                   ui::row({{5, 2, 0, 2}, 3}, {avatarArea_, {buildIdentityTrigger(), 1, Qt::AlignLeft}}));
    myArea_->setFixedWidth(100);
    myArea_->setAttribute(Qt::WA_Hover);
    myArea_->setMouseTracking(true);
    return myArea_;
}

QWidget* KVNBrowserTitlebar::buildIdentityTrigger() {
    identityText_ = pillText("label_identity_text_", tr("个人版"));
    identityChevron_ = passive("label_identity_chevron_",
                               ui::pictureLabel(QPixmap(":/resource/images/uicomponent/spinbox.svg"), {12, 12}));
    identityTrigger_ =
        ui::box("widget_identity_trigger_",
                ui::row({.spacing = 2}, {ui::Stretch{}, identityText_, identityChevron_, ui::Stretch{}}));
    identityTrigger_->setFixedSize(kSwitchableTriggerWidth, 22);
    identityTrigger_->setCursor(Qt::PointingHandCursor);
    identityTrigger_->hide();
    return identityTrigger_;
}

QWidget* KVNBrowserTitlebar::withHoverBackground(const QString& objectName, QLabel* button) {
    button->installEventFilter(this);
    QWidget* background = ui::box(objectName, ui::row({ui::all(4)}, {button}));
    background->setFixedSize(24, 24);
    return background;
}

bool KVNBrowserTitlebar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        QWidget* background = static_cast<QWidget*>(watched)->parentWidget();
        const QString color = event->type() == QEvent::Enter ? kHoverBackground : "transparent";
        background->setStyleSheet(ui::cardStyle(background->objectName(), color, 4));
    }
    return QWidget::eventFilter(watched, event);
}

void KVNBrowserTitlebar::setUserGuideVisible(bool visible) {
    userGuide_->parentWidget()->setVisible(visible);
}

void KVNBrowserTitlebar::setMessageBoxEntryVisible(bool visible) {
    messageBoxEntry_->setVisible(visible);
    if (!visible)
        unreadDot_->hide();
}

void KVNBrowserTitlebar::setMessageDotVisible(bool visible) {
    unreadDot_->setVisible(visible);
}

void KVNBrowserTitlebar::setQuotaAreaVisible(bool visible) {
    quotaArea_->setVisible(visible);
}

void KVNBrowserTitlebar::setQuotaText(const QString& text) {
    quotaValue_->setText(text);
}

void KVNBrowserTitlebar::setMyAreaVisible(bool visible) {
    myArea_->setVisible(visible);
    identityTrigger_->setVisible(visible);
}

void KVNBrowserTitlebar::setIdentity(int identityType, const QString& name) {
    const bool enterprise = identityType == kEnterpriseIdentity;
    avatarLetter_->setText(ui::avatarLetter(name));
    avatarLetter_->setStyleSheet(ui::avatarStyle(enterprise ? kEnterpriseGradient : kPersonalGradient));
    identityText_->setText(enterprise ? tr("企业版") : tr("个人版"));
}

void KVNBrowserTitlebar::setIdentitySwitchable(bool switchable) {
    identityChevron_->setVisible(switchable);
    identityTrigger_->setFixedWidth(switchable ? kSwitchableTriggerWidth : kPlainTriggerWidth);
    identityTrigger_->setCursor(switchable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool KVNBrowserTitlebar::isInIdentityTrigger(const QObject* object) const {
    return isInside(identityTrigger_, object);
}

bool KVNBrowserTitlebar::isInMessageBoxEntry(const QObject* object) const {
    return isInside(messageBoxEntry_, object);
}

bool KVNBrowserTitlebar::isInMyArea(const QObject* object) const {
    return isInside(myArea_, object);
}

bool KVNBrowserTitlebar::isInQuotaArea(const QObject* object) const {
    return isInside(quotaArea_, object);
}

bool KVNBrowserTitlebar::isOverAvatar(const QPoint& globalPos) const {
    const QRect square(0, (kPillHeight - kAvatarSquare) / 2, kAvatarSquare, kAvatarSquare);
    return myArea_->isVisible() && square.contains(myArea_->mapFromGlobal(globalPos));
}

bool KVNBrowserTitlebar::isAvatarHoverEvent(const QObject* watched, const QEvent* event) const {
    if (!event || !myArea_->isVisible() || !isInMyArea(watched))
        return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Leave:
    case QEvent::HoverLeave:
        return widget == myArea_ || isInside(avatarArea_, widget);
    case QEvent::Enter:
        return isOverAvatar(widget->mapToGlobal(static_cast<const QEnterEvent*>(event)->pos()));
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        return isOverAvatar(widget->mapToGlobal(static_cast<const QHoverEvent*>(event)->pos()));
    default:
        return false;
    }
}
