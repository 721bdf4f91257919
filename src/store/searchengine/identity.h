#pragma once

#include "store/searchengine/paged_file.h"

namespace KVNSearchEngine {

struct IdentityRecord {
    int64_t id = -1;
    int32_t next = -1;
};

/// An index's identifier file: a 32-bit count, then 12-byte records, all big-endian. The records form linked lists,
/// one for each indexed word, in descending order of id.
class Identity {
public:
    [[nodiscard]] bool init(const QString& directory, const QString& fileName, bool readOnly);
    /// Whether the file holds as many records as its header says. A missing file is created empty, and passes.
    [[nodiscard]] static bool checkFile(const QString& directory, const QString& fileName);

    int32_t count() const { return count_; }
    [[nodiscard]] bool getRecord(int32_t index, IdentityRecord& record);
    bool setRecord(int32_t index, const IdentityRecord& record);

    /// Puts the id into the list that starts at `head` (-1 for a new list) and returns the list's head.
    int32_t add(int64_t id, int32_t head);

    /// Writes the count and every change to the disk.
    void saveHeader();
    void close();

private:
    PagedFile file_;
    int32_t count_ = 0;
    bool readOnly_ = false;
};

} // namespace KVNSearchEngine
