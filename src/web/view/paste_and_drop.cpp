#include "web/view/paste_and_drop.h"

#include "base/clipboard_data.h"
#include "base/files.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>

namespace {

using MimeType = KVNClipboardData::MimeType;

/// Some programs offer a bare path where a URL belongs.
QStringList filesOf(const QMimeData& data) {
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths << QFileInfo(url.toLocalFile()).absoluteFilePath();
        else if (url.isRelative() && fileExists(url.path()))
            paths << url.path();
    }
    return paths;
}

/// Keeps the picture, and gives the file it is saved in: none when there is no picture, or it cannot be saved.
QStringList keepPicture(const QMimeData& data) {
    if (!data.hasImage())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    if (!data.imageData().value<QImage>().save(&buffer, "PNG"))
        return {};
    KVNClipboardData::instance()->setImage(MimeType::Paste, png);
    const QString path = makeTempFilePath() + ".png";
    return writeWholeFile(path, png) ? QStringList(path) : QStringList();
}

std::vector<std::string> keepFiles(MimeType type, const QStringList& files) {
    QList<QUrl> urls;
    std::vector<std::string> paths;
    for (const QString& file : files) {
        urls << QUrl::fromLocalFile(file);
        paths.push_back(file.toStdString());
    }
    if (!urls.isEmpty())
        KVNClipboardData::instance()->setUrls(type, urls);
    return paths;
}

} // namespace

std::vector<std::string> keepPastedContent(const QMimeData& clipboard) {
    KVNClipboardData* const holder = KVNClipboardData::instance();
    holder->clear(MimeType::Paste);
    if (const QStringList files = filesOf(clipboard); !files.isEmpty())
        return keepFiles(MimeType::Paste, files);
    holder->setText(MimeType::Paste, clipboard.text());
    holder->setHtml(MimeType::Paste, clipboard.html());
    return keepFiles(MimeType::Paste, keepPicture(clipboard));
}

std::vector<std::string> keepDraggedFiles(const QMimeData& drag) {
    return keepFiles(MimeType::Drop, filesOf(drag));
}
