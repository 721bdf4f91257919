#include "pictureviewer/picture_cache.h"

#include "base/files.h"
#include "business/filetransfer/local_file_cache.h"

namespace {

constexpr size_t kCapacity = 10;
constexpr int kTimeoutSeconds = 120;
constexpr char kPlaceholder[] = ":/resource/images/PictureViewer/FileNotExist.svg";
constexpr char kOriginalSize[] = "imageSizeType=2";

} // namespace

void PictureCache::requestPicture(const QString& source, const QString& key) {
    if (const Entry* known = find(key); known && holdsPicture(known->filePath)) {
        emit pictureFinished(key, known->filePath, known->status);
    } else if (source.isEmpty() || fileExists(source)) {
        put(key, source);
    } else {
        const QString url = source.contains(kOriginalSize) ? source : source + '&' + kOriginalSize;
        const auto store = [this, key](const QString&, const QString& path, ZRLocalCacheStatus status) {
            put(key, status == ZRLocalCacheStatus::Failed ? QString() : path);
        };
        ZRLocalFileCacheMgr::instance()->GetLocalFilePath(key, url, {}, "image", kTimeoutSeconds, this, store, true);
    }
}

QByteArray PictureCache::readPicture(const QString& key) {
    const Entry* entry = find(key);
    return entry ? readWholeFile(entry->filePath).value_or(QByteArray()) : QByteArray();
}

QString PictureCache::localPath(const QString& key) {
    const Entry* entry = find(key);
    return entry && entry->status == Available ? entry->filePath : QString();
}

void PictureCache::dropFailed(const QString& key) {
    entries_.remove_if([&](const Entry& entry) { return entry.key == key && entry.status != Available; });
}

const PictureCache::Entry* PictureCache::find(const QString& key) {
    const auto entry = std::ranges::find(entries_, key, &Entry::key);
    if (entry == entries_.end())
        return nullptr;
    entries_.splice(entries_.begin(), entries_, entry);
    return &entries_.front();
}

void PictureCache::put(const QString& key, const QString& filePath) {
    const Entry entry =
        holdsPicture(filePath) ? Entry{key, filePath, Available} : Entry{key, kPlaceholder, NotObtained};
    entries_.remove_if([&](const Entry& older) { return older.key == key; });
    entries_.push_front(entry);
    if (entries_.size() > kCapacity)
        entries_.pop_back();
    emit pictureFinished(key, entry.filePath, entry.status);
}
