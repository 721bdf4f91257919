#pragma once

#include <QWidget>

class KVNMessageBoxListModel;
class QListView;

/// The platform's notices, in a list below the title bar's bell. A click marks one read and asks for it to be opened.
class KVNMessageBoxPopup : public QWidget {
    Q_OBJECT

public:
    explicit KVNMessageBoxPopup(QWidget* parent = nullptr);

    /// Reloads the list, and shows it below the anchor, at the right edge of the parent's window.
    void popupAt(QWidget* anchor);
    void reload();
    /// Changes nothing unless the server agrees.
    void markAllRead();

public slots:
    void onListClicked(const QModelIndex& index);

signals:
    void sigOpenUrl(QString title, QString url, QString content, QString time_string);
    void sigOpenTextMessage(qlonglong msgId, QString title, QString content, qlonglong sentTime);
    void sigAllMarkedRead();
    void sigMessageMarkedRead();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void markMessageRead(qint64 msgId, bool wasUnread);
    void openMessage(qint64 msgId, const QString& link);
    void downloadIcon(const QString& url);
    void onIconDownloaded(const QString& url, const QString& path);

    KVNMessageBoxListModel* const model_;
    QListView* const list_;
    QWidget* const emptyState_;
};
