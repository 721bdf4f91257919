#pragma once

#include "app/avatars/avatar_manager.h"

#include <QDateTime>
#include <QWidget>

class QJsonObject;

/// A chat with unread messages, as the main window's page describes it.
struct UnreadChat {
    static UnreadChat fromJson(const QJsonObject& object);

    QString sessionId;
    /// Empty for a group.
    QString userId;
    /// With the chat's name.
    GroupAvatarInfo avatar;
    QString summary;
    int unreadCount = 0;
    QDateTime updateTime;
};

/// One row of the new-message pop-up.
class CNewMessageItemWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kSize{248, 62};

    explicit CNewMessageItemWidget(const UnreadChat& chat, QWidget* parent = nullptr);
};
