#include "widgets/quota_popups.h"

#include "base/global_config.h"
#include "widgets/builders.h"
#include "widgets/custom_tool_tip.h"
#include "widgets/placement.h"

#include <QEvent>

namespace {

constexpr int kPopupWidth = 400;
constexpr char kUpgradeStyle[] =
    "QPushButton { background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #8B7CFF, stop:1 #6B5CFF); color: #FFFFFF;"
    "              border: none; border-radius: 16px; outline: none; font-size: 14px; font-weight: 600;"
    "              padding-left: 20px; padding-right: 20px; }"
    "QPushButton:hover { background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #9D8FFF, stop:1 #7D6EFF); }"
    "QPushButton:pressed { background: #5A4BD6; }";

QString detailLinkStyle() {
    return ui::linkButtonStyle({13, ui::color::kMuted}, "#4B5563") +
           QString("QPushButton:pressed { color: %1; }").arg(ui::color::kBody);
}

QLabel* valueLabel() {
    return ui::label("--", {22, ui::color::kHeading, ui::kBold});
}

QLayout* pointsRow(const QString& glyph, const QString& name, const QString& note, QLabel* value,
                   QLabel* helpIcon = nullptr) {
    QHBoxLayout* heading = ui::row({.spacing = 6}, {ui::glyphLabel(glyph, ui::color::kHeading, 18),
                                                    ui::label(name, {14, ui::color::kBody, ui::kMedium})});
    if (helpIcon)
        heading->addWidget(helpIcon);
    heading->addStretch();
    QLayout* texts = ui::column({.spacing = 6}, {heading, ui::label(note, {12, ui::color::kHint})});
    return ui::row({.spacing = 12}, {{texts, 1}, value});
}

QLayout* memberRow(QLabel* value, QLabel* helpIcon = nullptr) {
    return pointsRow("diamond_line", QString("会员%1").arg(quotaPointsName()), "计费周期结束时重置", value, helpIcon);
}

} // namespace

QString quotaPointsName() {
    return KVNGlobalConfig::instance()->edition() == KVNGlobalConfig::kStandardEdition ? "vu" : "积分";
}

QuotaPopup::QuotaPopup(QWidget* parent)
    : QWidget(parent), memberValue_(valueLabel()),
      detailButton_(actionButton("查看使用情况 >", detailLinkStyle(), "detail")),
      title_(ui::label("免费版", {18, ui::color::kHeading, ui::kBold})) {
    ui::makeTranslucent(this, Qt::Popup);
    setFixedWidth(kPopupWidth);
}

void QuotaPopup::setupUi(const QString& panelName, QPushButton* headerButton, QLayout* rows) {
    QHBoxLayout* header = ui::row({.spacing = 12}, {{title_, 1}});
    if (headerButton)
        header->addWidget(headerButton);
    QLayout* content = ui::column({ui::all(20)}, {header,
                                                  ui::Space{16},
                                                  ui::separator(),
                                                  ui::Space{20},
                                                  rows,
                                                  ui::Space{28},
                                                  {detailButton_, 0, Qt::AlignLeft}});
    ui::setShadowedCard(this, ui::card(panelName, ui::color::kWhite, 18, content));
}

QPushButton* QuotaPopup::actionButton(const QString& text, const QString& style, const QString& type) {
    QPushButton* button = ui::button(text, style);
    connect(button, &QPushButton::clicked, this, [this, type] {
        emit sigWalletActionClicked(type);
        close();
    });
    return button;
}

void QuotaPopup::setTitle(const QString& title) {
    title_->setText(title);
}

void QuotaPopup::popupAt(QWidget* anchor) {
    if (!anchor)
        return;
    adjustSize();
    ui::showOnScreenOf(anchor, this, ui::belowRightEdge(anchor, this));
}

KVNQuotaPackageDetailPopup::KVNQuotaPackageDetailPopup(QWidget* parent)
    : QuotaPopup(parent), packageValue_(valueLabel()) {
    QPushButton* upgrade = actionButton("升级", kUpgradeStyle, "recharge");
    upgrade->setFixedHeight(32);
    setupUi("quota_detail_panel", upgrade,
            ui::column({.spacing = 24}, {memberRow(memberValue_),
                                         pointsRow("wallet_line", "增值包", "购买后1年内有效", packageValue_)}));
}

void KVNQuotaPackageDetailPopup::setMemberQuotaText(const QString& text) {
    memberValue_->setText(text);
}

void KVNQuotaPackageDetailPopup::setPackageQuotaText(const QString& text) {
    packageValue_->setText(text);
}

KVNEnterpriseQuotaDetailPopup::KVNEnterpriseQuotaDetailPopup(QWidget* parent)
    : QuotaPopup(parent),
      helpIcon_(ui::named("quota_help_icon", ui::glyphLabel("circle_aquestionmark_line", ui::color::kHint, 16))) {
    helpIcon_->setCursor(Qt::PointingHandCursor);
    helpIcon_->installEventFilter(this);
    setupUi("enterprise_quota_detail_panel", nullptr, memberRow(memberValue_, helpIcon_));
}

void KVNEnterpriseQuotaDetailPopup::setQuotaText(const QString& text) {
    memberValue_->setText(text);
}

void KVNEnterpriseQuotaDetailPopup::setQuotaTip(const QString& tip) {
    helpIcon_->setToolTip(tip);
}

void KVNEnterpriseQuotaDetailPopup::hideDetailButton() {
    detailButton_->hide();
}

/// The tip comes at once, without the delay of a tool tip.
bool KVNEnterpriseQuotaDetailPopup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        KVNCustomToolTip::showText(helpIcon_->mapToGlobal({helpIcon_->width() / 2, helpIcon_->height()}),
                                   helpIcon_->toolTip());
    } else if (event->type() == QEvent::Leave) {
        KVNCustomToolTip::hideText();
    }
    return QuotaPopup::eventFilter(watched, event);
}
