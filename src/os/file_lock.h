#pragma once

#include <QString>

namespace os {

/// An exclusive lock that goes with the object, or with the process however it ends. It waits for another holder.
/// It writes nothing: a lock that had to reach the disk cost a start several milliseconds.
class FileLock {
public:
    /// Creates the file when it is missing, and leaves it there: removing it would let two processes lock two files.
    explicit FileLock(const QString& path);
    ~FileLock();

    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    [[nodiscard]] bool isLocked() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
};

} // namespace os
