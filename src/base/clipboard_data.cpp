#include "base/clipboard_data.h"

KVNClipboardData::Content KVNClipboardData::content(MimeType type) const {
    const std::lock_guard lock(mutex_);
    return contents_[static_cast<size_t>(type)];
}

void KVNClipboardData::clear(MimeType type) {
    const std::lock_guard lock(mutex_);
    contents_[static_cast<size_t>(type)] = {};
}

void KVNClipboardData::setHtml(MimeType type, const QString& html) {
    const std::lock_guard lock(mutex_);
    contents_[static_cast<size_t>(type)].html = html;
}

void KVNClipboardData::setText(MimeType type, const QString& text) {
    const std::lock_guard lock(mutex_);
    contents_[static_cast<size_t>(type)].text = text;
}

void KVNClipboardData::setImage(MimeType type, const QByteArray& png) {
    const std::lock_guard lock(mutex_);
    contents_[static_cast<size_t>(type)].image = png;
}

void KVNClipboardData::setUrls(MimeType type, const QList<QUrl>& urls) {
    const std::lock_guard lock(mutex_);
    contents_[static_cast<size_t>(type)].urls = urls;
}
