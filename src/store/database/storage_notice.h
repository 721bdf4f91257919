#pragma once

#include <functional>
#include <string>

namespace KVNPlatform {

/// What the rest of the program hears of its database files beyond the results of single statements.
struct StorageNotice {
    enum Kind {
        /// The file showed damage. It is kept under `keptAs`, with its journal files, and a fresh one took its place.
        Damaged,
        /// A write found the disk full. Told once in ten minutes at most.
        Full,
    };

    Kind kind = Damaged;
    std::string path;
    std::string keptAs;
};

using StorageListener = std::function<void(const StorageNotice&)>;

/// For the life of the process. The listener first hears of the damage found before it came, and then of each
/// notice on the thread that met it, which may hold a table's lock: it must not wait for a database.
void addStorageListener(const StorageListener& listener);
void tellStorageListeners(const StorageNotice& notice);

/// Whether the last write that ended failed for want of room.
bool isStorageFull();
/// Takes the code of each write that ended: a statement on its own, or a commit.
void noteWriteOutcome(int code, const std::string& path);

} // namespace KVNPlatform
