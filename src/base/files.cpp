#include "base/files.h"

#include "base/clock.h"
#include "base/strings.h"
#include "base/task_pool.h"
#include "base/user_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>

namespace {

/// Enough to hold every picture format's signature, and the start of a drawing up to its root element.
constexpr qint64 kPictureSniffBytes = 1024;

bool endsWithSeparator(const QString& path) {
    return path.endsWith('/') || path.endsWith('\\');
}

QStringList segmentsOf(QString path) {
    return path.replace('\\', '/').split('/');
}

/// With a trailing slash the system would look at a link's target, not the link.
QString withoutTrailingSlashes(QString path) {
    while (path.endsWith('/'))
        path.chop(1);
    return path;
}

} // namespace

QString withTrailingSlash(const QString& path) {
    return path.isEmpty() || endsWithSeparator(path) ? path : path + '/';
}

std::string withTrailingSlashStd(const std::string& path) {
    return withTrailingSlash(toQString(path)).toStdString();
}

QString stripTrailingSeparator(const QString& path) {
    return endsWithSeparator(path) ? path.chopped(1) : path;
}

QString fileSuffix(const QString& name) {
    const QString last = segmentsOf(name).constLast();
    return last.contains('.') ? last.section('.', -1) : QString();
}

std::string fileSuffixStd(const std::string& name) {
    return fileSuffix(toQString(name)).toStdString();
}

QString fileNameOfPath(const QString& path) {
    constexpr int kDriveRootLength = 3;
    if (path.size() <= kDriveRootLength)
        return path;
    const QString stripped = stripTrailingSeparator(path);
    return stripped.section(stripped.contains('\\') ? '\\' : '/', -1);
}

std::string fileNameOfPathStd(const std::string& path) {
    return fileNameOfPath(toQString(path)).toStdString();
}

bool isDotOrDotDot(const QString& name) {
    return name == "." || name == "..";
}

bool hasInvalidFileNameChar(const QString& name) {
    return sanitizeFileName(name.toStdString());
}

bool sanitizeFileName(const std::string& name) {
    return name.find_first_of("*:/?<>|") != name.npos;
}

bool isPathComponent(const QString& name) {
    return !name.isEmpty() && !isDotOrDotDot(name) && !name.contains('/') && !name.contains('\\') &&
           !name.contains(QChar::Null);
}

bool leavesFolder(const QString& relativePath) {
    return relativePath.contains(QChar::Null) || segmentsOf(relativePath).contains("..");
}

bool liesInFolder(const QString& path, const QString& folder) {
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    return !realFolder.isEmpty() && QFileInfo(path).canonicalFilePath().startsWith(withTrailingSlash(realFolder));
}

QString safeFileName(const QString& name, const QString& fallback) {
    const QString last = segmentsOf(name).constLast();
    return isPathComponent(last) ? last : fallback;
}

QString numberedPath(const QString& path, const std::function<bool(const QString&)>& isTaken) {
    const int dot = path.lastIndexOf('.');
    const int stemEnd = dot > path.lastIndexOf('/') + 1 ? dot : path.size();
    QString candidate = path;
    for (int number = 1; isTaken(candidate); ++number)
        candidate = QString(path).insert(stemEnd, QString("(%1)").arg(number));
    return candidate;
}

bool isImageFileQ(const QString& path) {
    static const QStringList suffixes{"gif", "bmp", "jpg", "jpeg", "png"};
    return suffixes.contains(fileSuffix(path).toLower());
}

bool isImageFile(const std::string& path) {
    return isImageFileQ(toQString(path));
}

bool isGifFile(const QString& path) {
    return fileSuffix(path).toLower() == "gif";
}

bool holdsPicture(const QString& path) {
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(kPictureSniffBytes);
    const auto begins = [&](const char* magic, qsizetype size) { return start.startsWith(QByteArray(magic, size)); };
    if (begins("\x89PNG\r\n\x1a\n", 8) || begins("\xff\xd8\xff", 3) || begins("GIF87a", 6) || begins("GIF89a", 6) ||
        // NOLINTNEXTLINE(bugprone-string-literal-with-embedded-nul): the length is given, so the NULs count.
        begins("BM", 2) || begins("\0\0\1\0", 4))
        return true;
    // A drawing is text, which may open with a declaration or a comment before its root element.
    return start.contains("<svg");
}

bool dirExists(const QString& path) {
    return QFileInfo(path).isDir();
}

bool dirExistsStd(const std::string& path) {
    return dirExists(toQString(path));
}

bool fileExists(const QString& path) {
    return QFileInfo::exists(path);
}

bool fileExistsStd(const std::string& path) {
    return fileExists(toQString(path));
}

qint64 fileSizeQ(const QString& path) {
    return QFileInfo(path).size();
}

qint64 fileSizeStd(const std::string& path) {
    return fileSizeQ(toQString(path));
}

bool makePath(const QString& path) {
    return !path.isEmpty() && QDir().mkpath(path);
}

bool makePathStd(const std::string& path) {
    return makePath(toQString(path));
}

bool makePrivatePath(const QString& path) {
    if (!makePath(path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

bool removePath(const QString& path) {
    const QString entry = withoutTrailingSlashes(path);
    if (entry.isEmpty())
        return false;
    const QFileInfo info(entry);
    return info.isDir() && !info.isSymLink() ? QDir(entry).removeRecursively() : QFile::remove(entry);
}

bool removePathStd(const std::string& path) {
    return removePath(toQString(path));
}

bool removeDirDeferred(const QString& directory) {
    const QString entry = withoutTrailingSlashes(directory);
    if (entry.isEmpty())
        return false;
    if (!dirExists(entry))
        return true;
    const QString aside = QDir::tempPath() + "/kvn_delete_" + QString::number(nowMillis()) + '_' +
                          QString::number(QRandomGenerator::global()->generate());
    // Unlike QDir::rename, this fails at once where the temporary folder is on another volume.
    if (std::rename(QFile::encodeName(entry), QFile::encodeName(aside)) != 0)
        return removePath(entry);
    return ZRPlatform::ZRTaskPool::instance()->runInThreadPool([aside] { removePath(aside); });
}

bool renameFile(const QString& from, const QString& to) {
    return !from.isEmpty() && !to.isEmpty() && QFile::rename(from, to);
}

bool replaceFile(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

std::optional<QByteArray> readWholeFile(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QString makeTempFilePath() {
    return withTrailingSlash(DirHelper::instance()->dataDir()) + "Temp/" + QUuid::createUuid().toString(QUuid::Id128);
}

void dirStatistics(const QString& directory, qint64& fileCount, qint64& totalSize, qint64& largestSize) {
    if (!dirExists(directory))
        return;
    for (const QFileInfo& entry : QDir(directory).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink()) {
            dirStatistics(entry.filePath(), fileCount, totalSize, largestSize);
        } else {
            ++fileCount;
            totalSize += entry.size();
            largestSize = std::max(largestSize, entry.size());
        }
    }
}
