#pragma once

#include <QAbstractListModel>

#include <vector>

/// A notice as the message box lists it.
struct KVNMessageBoxItem {
    qint64 msgId = 0;
    QString title;
    QString linkUrl;
    QString timeText;
    bool isUnread = false;
    QString senderLogoUrl;
    /// Empty until the logo has been downloaded.
    QString avatarLocalPath;
};

/// The fifty most recently updated notices of the message box's table, as of the last `reload`.
class KVNMessageBoxListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        MsgIdRole = Qt::UserRole + 1,
        TitleRole,
        LinkUrlRole,
        TimeTextRole,
        IsUnreadRole,
        SenderLogoUrlRole,
        AvatarLocalPathRole
    };

    using QAbstractListModel::QAbstractListModel;

    void reload();
    const std::vector<KVNMessageBoxItem>& items() const { return items_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    /// For IsUnreadRole and AvatarLocalPathRole. The table stays as it is.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

private:
    bool holds(const QModelIndex& index) const { return index.isValid() && index.row() < rowCount(); }

    std::vector<KVNMessageBoxItem> items_;
};

/// The time of day for today, the date for other days, and nothing for no time.
QString formatMessageTime(qint64 milliseconds);

/// Where a sender's logo is kept; empty for a URL that cannot be downloaded.
QString messageIconCachePath(const QString& url);
