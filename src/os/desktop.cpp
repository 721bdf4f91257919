#include "os/desktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>

namespace os {
namespace {

constexpr char kFileManager[] = "org.freedesktop.FileManager1";
constexpr char kFileManagerPath[] = "/org/freedesktop/FileManager1";
constexpr int kFileManagerTimeoutMs = 3000;

bool openFolderOf(const QString& path) {
    return openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

Replaceable<bool(const QUrl&)> openUrl(QDesktopServices::openUrl);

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
