#pragma once

#include <QObject>

#include <list>

/// Knows the local files of the ten pictures that were used last, and fetches any other. For the GUI thread.
class PictureCache : public QObject {
    Q_OBJECT

public:
    enum Status { Available = 0, NotObtained = 2 };

    /// The source is a URL or a local path. Every request is answered by pictureFinished, at once or later.
    void requestPicture(const QString& source, const QString& key);
    /// Empty when the key is unknown or its file cannot be read.
    QByteArray readPicture(const QString& key);
    /// Empty unless the picture itself is there.
    QString localPath(const QString& key);
    /// Forgets that the picture could not be had, so that the next request tries again.
    void dropFailed(const QString& key);

signals:
    /// With NotObtained, the file is a placeholder.
    void pictureFinished(const QString& id, const QString& filePath, int imageStatus);

private:
    struct Entry {
        QString key;
        QString filePath;
        Status status;
    };

    /// Counts as a use. Null when there is none.
    const Entry* find(const QString& key);
    /// Stores the file if it is a picture and the placeholder if not, and answers.
    void put(const QString& key, const QString& filePath);

    /// The most recently used first.
    std::list<Entry> entries_;
};
