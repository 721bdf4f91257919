#include "os/file_lock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace os {
namespace {

constexpr mode_t kOwnerOnly = 0600;

int lockedFile(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, kOwnerOnly);
    if (descriptor < 0)
        return -1;
    int status = 0;
    do {
        status = ::flock(descriptor, LOCK_EX);
    } while (status != 0 && errno == EINTR);
    if (status == 0)
        return descriptor;
    ::close(descriptor);
    return -1;
}

} // namespace

FileLock::FileLock(const QString& path) : descriptor_(lockedFile(path)) {}

FileLock::~FileLock() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

} // namespace os
