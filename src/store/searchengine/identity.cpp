#include "store/searchengine/identity.h"

#include "base/log.h"

#include <QDir>

#include <algorithm>

namespace KVNSearchEngine {
namespace {

constexpr int64_t kHeaderSize = 4;
constexpr int64_t kRecordSize = 12;
constexpr int64_t kNextOffset = 8;

int64_t offsetOf(int32_t index) {
    return kHeaderSize + kRecordSize * index;
}

int64_t storedRecords(const PagedFile& file) {
    return (file.size() - kHeaderSize) / kRecordSize;
}

} // namespace

bool Identity::init(const QString& directory, const QString& fileName, bool readOnly) {
    if (file_.isOpen())
        return true;
    readOnly_ = readOnly;
    const QString path = QDir(directory).filePath(fileName);
    if (!file_.open(path, QIODevice::ReadWrite)) {
        LOG_ERROR("open error {}", path);
        return false;
    }
    // The count bounds every walk, so a damaged header must not promise more than the file holds.
    if (int32_t count = 0; file_.readBigEndian(0, count))
        count_ = static_cast<int32_t>(std::clamp<int64_t>(count, 0, storedRecords(file_)));
    return true;
}

bool Identity::checkFile(const QString& directory, const QString& fileName) {
    PagedFile file;
    if (!file.open(QDir(directory).filePath(fileName), QIODevice::ReadWrite)) {
        LOG_WARN("[search] open failed: {}", fileName);
        return false;
    }
    int32_t count = 0;
    return !file.readBigEndian(0, count) || (count >= 0 && count <= storedRecords(file));
}

bool Identity::getRecord(int32_t index, IdentityRecord& record) {
    return index >= 0 && index < count_ && file_.readBigEndian(offsetOf(index), record.id) &&
           file_.readBigEndian(offsetOf(index) + kNextOffset, record.next);
}

bool Identity::setRecord(int32_t index, const IdentityRecord& record) {
    if (!file_.isOpen() || index < 0 || index > count_)
        return false;
    file_.writeBigEndian(offsetOf(index), record.id);
    file_.writeBigEndian(offsetOf(index) + kNextOffset, record.next);
    return true;
}

int32_t Identity::add(int64_t id, int32_t head) {
    if (!file_.isOpen())
        return -1;

    int32_t previous = -1;
    int32_t current = head;
    IdentityRecord before;
    IdentityRecord record;
    for (int32_t steps = 0; steps < count_ && getRecord(current, record) && record.id >= id; ++steps) {
        if (record.id == id)
            return head;
        previous = current;
        before = record;
        current = record.next == current ? -1 : record.next;
    }

    const int32_t added = count_;
    setRecord(added, {id, current});
    if (previous >= 0)
        setRecord(previous, {before.id, added});
    file_.writeBigEndian(0, ++count_);
    return previous >= 0 ? head : added;
}

void Identity::saveHeader() {
    if (!file_.isOpen() || readOnly_)
        return;
    file_.writeBigEndian(0, count_);
    file_.flush();
}

void Identity::close() {
    file_.flush();
    file_.close();
    count_ = 0;
}

} // namespace KVNSearchEngine
