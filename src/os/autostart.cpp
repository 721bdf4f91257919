#include "os/autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace os {
namespace {

QString entryPath(const QString& appId) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart/" + appId + ".desktop";
}

/// A desktop entry is unescaped twice: as a text value, and then as a command line.
QString quotedForExec(QString path) {
    path.replace(QRegularExpression(R"((["`$\\]))"), R"(\\1)").replace('%', "%%");
    return '"' + path.replace('\\', R"(\\)").replace('\n', R"(\n)") + '"';
}

/// The command on the PATH when that is this program, as where a package installs it: it stays valid when an update
/// moves the program's own folder.
QString command() {
    const QString program = QCoreApplication::applicationFilePath();
    const QString onPath = QStandardPaths::findExecutable(QCoreApplication::applicationName());
    return !onPath.isEmpty() && QFileInfo(onPath).canonicalFilePath() == QFileInfo(program).canonicalFilePath()
               ? onPath
               : program;
}

} // namespace

bool setAutostart(const QString& appId, bool enable) {
    const QString path = entryPath(appId);
    if (!enable)
        return QFile::remove(path) || !QFile::exists(path);
    const QString entry = QString("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n")
                              .arg(QCoreApplication::applicationName(), quotedForExec(command()));
    QSaveFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.write(entry.toUtf8()) > 0 &&
           file.commit();
}

bool isAutostartEnabled(const QString& appId) {
    return QFileInfo(entryPath(appId)).isFile();
}

} // namespace os
