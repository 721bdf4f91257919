#include "os/debian_package.h"

#include <QProcess>

#include <optional>

namespace os {
namespace {

constexpr char kTool[] = "dpkg-deb";
/// Unpacking a large package on a busy machine.
constexpr int kPatienceMs = 5 * 60 * 1000;

/// What the tool printed, when it succeeded.
std::optional<QByteArray> ask(const QStringList& arguments, bool keepOutput) {
    QProcess tool;
    if (!keepOutput)
        tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(kTool, arguments);
    if (!tool.waitForFinished(kPatienceMs)) {
        tool.kill();
        tool.waitForFinished();
        return std::nullopt;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return tool.readAllStandardOutput();
}

} // namespace

bool isIntactDebianPackage(const QString& path, const QString& name) {
    // Unpacking the file system to nowhere reads every compressed byte of it.
    return !name.isEmpty() && debianPackageField(path, "Package") == name && ask({"--fsys-tarfile", path}, false);
}

QString debianPackageField(const QString& path, const QString& field) {
    return QString::fromUtf8(ask({"--field", path, field}, true).value_or(QByteArray()).trimmed());
}

} // namespace os
