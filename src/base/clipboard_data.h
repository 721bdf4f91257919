#pragma once

#include "base/singleton.h"

#include <QList>
#include <QUrl>

#include <array>
#include <mutex>

/// What was last dropped on or pasted into a page. The GUI thread fills it, and bridge workers read copies.
class KVNClipboardData : public KVNS::Singleton<KVNClipboardData> {
public:
    enum class MimeType { Drop, Paste };

    struct Content {
        QString html;
        QString text;
        QList<QUrl> urls;
        /// A pasted picture, encoded as PNG.
        QByteArray image;
    };

    Content content(MimeType type) const;

    void clear(MimeType type);
    void setHtml(MimeType type, const QString& html);
    void setText(MimeType type, const QString& text);
    void setUrls(MimeType type, const QList<QUrl>& urls);
    void setImage(MimeType type, const QByteArray& png);

private:
    mutable std::mutex mutex_;
    std::array<Content, 2> contents_;
};
