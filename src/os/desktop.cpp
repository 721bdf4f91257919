#include "os/desktop.h"

#include "os/detached_start.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStandardPaths>

namespace os {
namespace {

constexpr char kFileManager[] = "org.freedesktop.FileManager1";
constexpr char kFileManagerPath[] = "/org/freedesktop/FileManager1";
constexpr int kFileManagerTimeoutMs = 3000;
constexpr char kOpener[] = "xdg-open";

bool openFolderOf(const QString& path) {
    return openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

/// The desktop's opener, which Qt would choose first too. Qt starts it from a copy of this process that runs Qt's
/// code up to the program, and waits for it: with this process's dozens of threads the copy can wait for good on a
/// lock that one of them held, and the caller with it.
bool openWithDesktop(const QUrl& url) {
    const QString opener = QStandardPaths::findExecutable(kOpener);
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);
    return startDetached(opener, {QString::fromLatin1(url.toEncoded())}).has_value();
}

} // namespace

Replaceable<bool(const QUrl&)> openUrl(openWithDesktop);

bool showInFolder(const QString& path) {
    QDBusMessage call = QDBusMessage::createMethodCall(kFileManager, kFileManagerPath, kFileManager, "ShowItems");
    call << QStringList(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)) << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kFileManagerTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage || openFolderOf(path);
}

bool locateInExplorer(const QString& path) {
    return QFileInfo::exists(path) ? showInFolder(path) : openFolderOf(path);
}

bool openFileOrFolder(const QString& path) {
    return openUrl(QUrl::fromLocalFile(path)) || openFolderOf(path);
}

} // namespace os
