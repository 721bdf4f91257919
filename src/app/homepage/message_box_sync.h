#pragma once

#include <QTimer>

class QJsonObject;

/// Keeps the signed-in user's message box, the platform's notices, in step with the server's. It asks for a cheap hint
/// every minute and fetches the changes only when there are some. Answers that come after its end are dropped.
class MessageBoxSync : public QObject {
    Q_OBJECT

public:
    /// Binds the table to the user, and polls shortly, once the user's settings are open.
    explicit MessageBoxSync(const QString& uid, QObject* parent = nullptr);

    /// Also for whoever has marked notices as read.
    void pollMessageHint();

signals:
    /// After every poll.
    void unreadStateKnown(bool hasUnread);
    /// A new, unread notice that has a text and no link.
    void textNoticeArrived(qint64 msgId, const QString& title, const QString& content, qint64 sentTime);

private:
    void onSettingsOpen();
    void onHint(const QJsonObject& hint);
    void fetchIncrementalMessages(qint64 cursor, qint64 latestVersion);
    void onPage(const QJsonObject& page, qint64 cursor, qint64 latestVersion);
    void endPoll();
    void updateMessageDot();

    QTimer pollTimer_;
    /// As the server has counted.
    int unreadCount_ = 0;
    // One poll at a time: two would start from the same cursor, and announce the same notices.
    bool polling_ = false;
    bool pollAgain_ = false;
    // Until the user's settings are open, a poll is only noted.
    bool settingsOpen_ = false;
    bool pollWhenOpen_ = false;
};
