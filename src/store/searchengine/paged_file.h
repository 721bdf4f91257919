#pragma once

#include <QFile>
#include <QtEndian>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace KVNSearchEngine {

/// A file read and written through a page cache, so that walking a trie costs no system call per node.
/// Changes reach the disk only in flush().
class PagedFile {
public:
    [[nodiscard]] bool open(const QString& path, QIODevice::OpenMode mode);
    /// Drops what was not flushed.
    void close();

    bool isOpen() const { return file_.isOpen(); }
    int64_t size() const { return size_; }

    /// False unless all the bytes are there.
    [[nodiscard]] bool read(int64_t offset, std::span<char> bytes);
    void write(int64_t offset, std::span<const char> bytes);
    bool flush();

    template <class Integer>
    [[nodiscard]] bool readBigEndian(int64_t offset, Integer& value) {
        std::array<char, sizeof(Integer)> bytes;
        if (!read(offset, bytes))
            return false;
        value = qFromBigEndian<QtInteger<Integer>>(bytes.data());
        return true;
    }

    template <class Integer>
    void writeBigEndian(int64_t offset, Integer value) {
        std::array<char, sizeof(Integer)> bytes;
        qToBigEndian<QtInteger<Integer>>(value, bytes.data());
        write(offset, bytes);
    }

private:
    /// Qt swaps only its own integer types, and int64_t is not one of them.
    template <class Integer>
    using QtInteger = typename QIntegerForSizeof<Integer>::Unsigned;

    static constexpr int64_t kPageSize = 4096;

    struct Page {
        std::array<char, kPageSize> bytes{};
        bool dirty = false;
    };

    Page& pageAt(int64_t offset);

    QFile file_;
    int64_t size_ = 0;
    std::vector<std::unique_ptr<Page>> pages_;
};

} // namespace KVNSearchEngine
