#include "widgets/message_box_delegate.h"

#include "widgets/builders.h"
#include "widgets/message_box_model.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

using Model = KVNMessageBoxListModel;

constexpr int kRowHeight = 52;
constexpr int kCardHeight = 44;
constexpr int kCardRadius = 8;
constexpr int kLogoSide = 20;
constexpr int kTimeWidth = 52;
constexpr int kGap = 8;
constexpr int kMinimumTitleWidth = 40;
constexpr char kCardColor[] = "#F7F7FA";
constexpr char kHoveredCardColor[] = "#EFEFF5";

void useText(QPainter& painter, int pixelSize, QFont::Weight weight, const QColor& color) {
    QFont font = painter.font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    painter.setFont(font);
    painter.setPen(color);
}

/// The title at the left of the area, and the time at its right.
void paintTexts(QPainter& painter, const QRect& area, const QModelIndex& index) {
    const int titleWidth = std::max(area.width() - kTimeWidth - kGap, kMinimumTitleWidth);
    useText(painter, 14, QFont::Medium, ui::color::kHeading);
    painter.drawText(
        area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(index.data(Model::TitleRole).toString(), Qt::ElideRight, titleWidth));
    useText(painter, 12, QFont::Normal, ui::color::kHint);
    painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, index.data(Model::TimeTextRole).toString());
}

} // namespace

void KVNMessageBoxItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    if (!index.isValid())
        return;
    const QRect card(option.rect.topLeft(), QSize(option.rect.width(), kCardHeight));
    const QRect logo(card.left() + 10, card.top() + 12, kLogoSide, kLogoSide);
    const bool unread = index.data(Model::IsUnreadRole).toBool();
    const int textLeft = logo.right() + kGap;
    const int timeRight = card.right() - (unread ? 24 : 10);

    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(option.state & QStyle::State_MouseOver ? kHoveredCardColor : kCardColor));
    painter->drawRoundedRect(card, kCardRadius, kCardRadius);
    if (unread) {
        painter->setBrush(QColor(ui::color::kError));
        painter->drawEllipse(card.right() - 16, card.top() + 8, 6, 6);
    }
    paintLogo(*painter, logo, index.data(Model::AvatarLocalPathRole).toString());
    paintTexts(*painter, {textLeft, card.top(), timeRight - textLeft, kCardHeight}, index);
    painter->restore();
}

void KVNMessageBoxItemDelegate::paintLogo(QPainter& painter, const QRect& box, const QString& path) const {
    const QPixmap logo = cachedPixmap(path);
    if (logo.isNull()) {
        painter.drawPixmap(box, ui::glyph("circle_exclamation_line", ui::color::kHint, kLogoSide));
        return;
    }
    QPainterPath disc;
    disc.addEllipse(box);
    painter.save();
    painter.setClipPath(disc, Qt::IntersectClip);
    painter.drawPixmap(box, logo);
    painter.restore();
}

QPixmap KVNMessageBoxItemDelegate::cachedPixmap(const QString& path) const {
    if (path.isEmpty())
        return {};
    QPixmap& logo = logos_[path];
    if (logo.isNull() && logo.load(path)) {
        const QSize size = QSize(kLogoSide, kLogoSide) * qGuiApp->devicePixelRatio();
        logo = logo.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
    return logo;
}

/// The list stretches its rows to its own width. Asking for that width would leave them too wide beside the scroll bar.
QSize KVNMessageBoxItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {kMinimumTitleWidth + kTimeWidth, kRowHeight};
}
