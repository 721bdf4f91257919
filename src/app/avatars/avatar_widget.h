#pragma once

#include "app/avatars/avatar_manager.h"

#include <QWidget>

/// The picture of a group, a user or a URL, in a square with round corners. It follows when a better one arrives.
class CMessageAvatarWidget : public QWidget {
    Q_OBJECT

public:
    explicit CMessageAvatarWidget(QWidget* parent = nullptr);

    /// Shows the group if it has an id; else the user of that id and `details.name`; else `details.url`.
    void SetAvatarData(const QString& userId, const GroupAvatarInfo& details);

    int cornerRadius = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString pictureAt(const QString& url);
    void load(const QString& path);
    void slotAvatarUpdated(const QString& uid, const QString& avatarPath);
    void slotGroupAvatarUpdated(qint64 groupId, const QString& avatarPath);

    // At most one of these three is set.
    qint64 groupId_ = 0;
    QString userId_;
    QString cachePath_;
    QImage picture_;
};
