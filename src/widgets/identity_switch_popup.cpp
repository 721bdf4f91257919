#include "widgets/identity_switch_popup.h"

#include "widgets/builders.h"

#include <QMouseEvent>

#include <functional>

namespace {

constexpr int kPopupWidth = 248;
/// Most of the shadow's margin, so that the card itself ends just inside the window.
constexpr int kOverhang = 16;
constexpr char kPersonalColor[] = "#7B6CFF";
constexpr char kEnterpriseColor[] = "#4B7CFF";
constexpr char kSelectedBackground[] = "#F0F2FF";

} // namespace

/// One edition: its avatar, its name, and a check mark while it is the current one.
class IdentityRowWidget : public QWidget {
public:
    IdentityRowWidget(const QString& edition, const QString& name, const QString& color, std::function<void()> onClick)
        : avatar_(ui::makeAvatarLabel(ui::avatarLetter({}), color)),
          check_(ui::named("check_" + edition, ui::glyphLabel("circle_checkmark_fill", kPersonalColor, 20))),
          onClick_(std::move(onClick)) {
        setObjectName("row_identity_" + edition);
        setAttribute(Qt::WA_StyledBackground);
        setCursor(Qt::PointingHandCursor);
        setLayout(ui::row({{10, 8, 12, 8}, 8}, {avatar_, {ui::label(name, {13, ui::color::kBarText}), 1}, check_}));
    }

    void setLetter(const QString& letter) { avatar_->setText(letter); }

    void setSelected(bool selected) {
        setStyleSheet(ui::cardStyle(objectName(), selected ? kSelectedBackground : "transparent", 8));
        check_->setVisible(selected);
    }

protected:
    // The release comes here only if the press was accepted.
    void mousePressEvent(QMouseEvent*) override {}

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            onClick_();
    }

private:
    QLabel* const avatar_;
    QLabel* const check_;
    const std::function<void()> onClick_;
};

KVNIdentitySwitchPopup::KVNIdentitySwitchPopup(QWidget* parent)
    : QWidget(parent), personalRow_(new IdentityRowWidget("personal", tr("个人版"), kPersonalColor,
                                                          [this] { emit sigSelectPersonal(); })),
      enterpriseRow_(
          new IdentityRowWidget("enterprise", tr("企业版"), kEnterpriseColor, [this] { emit sigSelectEnterprise(); })) {
    ui::makeTranslucent(this, Qt::Popup);
    setFixedWidth(kPopupWidth);
    QLayout* rows = ui::column({ui::all(8), 4}, {personalRow_, enterpriseRow_});
    ui::setShadowedCard(this, ui::card("identity_switch_panel", ui::color::kWhite, 12, rows,
                                       QString("1px solid %1").arg(ui::color::kCardEdge)));
    setEnterpriseSelected(false);
}

void KVNIdentitySwitchPopup::setAvatarText(const QString& name) {
    personalRow_->setLetter(ui::avatarLetter(name));
    enterpriseRow_->setLetter(ui::avatarLetter(name));
}

void KVNIdentitySwitchPopup::setEnterpriseSelected(bool enterprise) {
    personalRow_->setSelected(!enterprise);
    enterpriseRow_->setSelected(enterprise);
}

void KVNIdentitySwitchPopup::setEnterpriseRowVisible(bool visible) {
    enterpriseRow_->setVisible(visible);
    // The card would learn of the change only from the event loop.
    enterpriseRow_->parentWidget()->layout()->activate();
    adjustSize();
}

void KVNIdentitySwitchPopup::popupBelow(QWidget* anchor, QWidget* window) {
    if (!anchor || !window)
        return;
    adjustSize();
    move(window->x() + window->width() - width() + kOverhang, anchor->mapToGlobal({0, anchor->height()}).y());
    show();
    raise();
}
