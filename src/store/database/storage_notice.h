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

/// Takes the code of each write that ended: a statement that failed, or a commit that stored something. A commit
/// that stored nothing says nothing of the room on the disk.
void noteWriteOutcome(int code, const std::string& path);

/// Hears whether a write that this thread makes while it lives fails for want of room. A caller that tries again on a
/// full disk asks it about its own writes: the outcome of any other write, in another thread or after its own, says
/// nothing of them. Watches inside one another all hear.
class FullDiskWatch {
public:
    FullDiskWatch();
    ~FullDiskWatch();
    FullDiskWatch(const FullDiskWatch&) = delete;
    FullDiskWatch& operator=(const FullDiskWatch&) = delete;

    bool foundDiskFull() const { return foundDiskFull_; }

private:
    friend void noteWriteOutcome(int code, const std::string& path);

    bool foundDiskFull_ = false;
};

} // namespace KVNPlatform
