#pragma once

#include <QFile>

#include <string_view>

namespace http {

/// A download on its way. It grows beside its target, and takes that name only when it is whole.
class PartialFile {
public:
    /// Deletes the target, and whatever an earlier attempt left.
    explicit PartialFile(const QString& target);

    static QString pathFor(const QString& target) { return target + ".download"; }

    bool isOpen() const { return file_.isOpen(); }
    qint64 size() const { return file_.size(); }
    [[nodiscard]] bool append(std::string_view bytes);
    [[nodiscard]] bool commit();
    void discard() { file_.remove(); }

private:
    const QString target_;
    QFile file_;
};

} // namespace http
