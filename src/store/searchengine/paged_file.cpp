#include "store/searchengine/paged_file.h"

#include "base/log.h"

#include <algorithm>

namespace KVNSearchEngine {

bool PagedFile::open(const QString& path, QIODevice::OpenMode mode) {
    close();
    file_.setFileName(path);
    if (!file_.open(mode | QIODevice::Unbuffered))
        return false;
    size_ = file_.size();
    return true;
}

void PagedFile::close() {
    file_.close();
    pages_.clear();
    size_ = 0;
}

bool PagedFile::read(int64_t offset, std::span<char> bytes) {
    if (offset < 0 || offset + std::ssize(bytes) > size_)
        return false;
    while (!bytes.empty()) {
        const int64_t start = offset % kPageSize;
        const int64_t length = std::min<int64_t>(std::ssize(bytes), kPageSize - start);
        std::copy_n(pageAt(offset).bytes.data() + start, length, bytes.data());
        bytes = bytes.subspan(length);
        offset += length;
    }
    return true;
}

void PagedFile::write(int64_t offset, std::span<const char> bytes) {
    while (!bytes.empty()) {
        const int64_t start = offset % kPageSize;
        const int64_t length = std::min<int64_t>(std::ssize(bytes), kPageSize - start);
        Page& page = pageAt(offset);
        std::copy_n(bytes.data(), length, page.bytes.data() + start);
        page.dirty = true;
        bytes = bytes.subspan(length);
        offset += length;
        size_ = std::max(size_, offset);
    }
}

bool PagedFile::flush() {
    // Backwards, so that the count in the header is written after what it counts.
    for (int64_t number = std::ssize(pages_) - 1; number >= 0; --number) {
        Page* page = pages_[number].get();
        if (!page || !page->dirty)
            continue;
        const int64_t offset = number * kPageSize;
        const int64_t length = std::min(kPageSize, size_ - offset);
        if (!file_.seek(offset) || file_.write(page->bytes.data(), length) != length) {
            LOG_ERROR("cannot write the search index {}: {}", file_.fileName(), file_.errorString());
            return false;
        }
        page->dirty = false;
    }
    // An index stays open for adding as long as the program runs, but is seldom added to.
    pages_.clear();
    return true;
}

PagedFile::Page& PagedFile::pageAt(int64_t offset) {
    const auto number = static_cast<size_t>(offset / kPageSize);
    if (number >= pages_.size())
        pages_.resize(number + 1);
    std::unique_ptr<Page>& page = pages_[number];
    if (!page) {
        page = std::make_unique<Page>();
        if (const int64_t start = offset - offset % kPageSize; start < size_ && file_.seek(start))
            file_.read(page->bytes.data(), kPageSize);
    }
    return *page;
}

} // namespace KVNSearchEngine
