#pragma once

#include <QHash>
#include <QStyledItemDelegate>

/// Paints a notice of the message box as a card: logo, title, time, and a red dot while it is unread.
class KVNMessageBoxItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintLogo(QPainter& painter, const QRect& box, const QString& path) const;
    /// Scaled down to the logo's box. Null when the file holds no picture.
    QPixmap cachedPixmap(const QString& path) const;

    mutable QHash<QString, QPixmap> logos_;
};
