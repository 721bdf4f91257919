#include "net/http/partial_file.h"

#include "base/files.h"

namespace http {

PartialFile::PartialFile(const QString& target) : target_(target), file_(pathFor(target)) {
    QFile::remove(target_);
    file_.remove();
    file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool PartialFile::append(std::string_view bytes) {
    return file_.write(bytes.data(), std::ssize(bytes)) == std::ssize(bytes);
}

bool PartialFile::commit() {
    file_.close();
    return file_.error() == QFile::NoError && renameFile(file_.fileName(), target_);
}

} // namespace http
