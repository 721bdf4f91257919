#include "app/homepage/local_cleanup.h"

#include "base/files.h"
#include "base/global_config.h"

#include <QDir>

namespace {

/// A file goes when it matches the pattern, is older than that and has at least that size.
struct FileRule {
    const char* folder;
    const char* pattern;
    int keptDays;
    qint64 minimumSize;
};

constexpr int kLogDays = 30;
constexpr int kTemporaryDays = 60;
constexpr qint64 kLargeFile = 10 * 1024 * 1024 + 1;
constexpr int kKeptFolders = 5;

constexpr FileRule kFileRules[] = {
    {"/log", "*.log", kLogDays, 0},
    {"/temp", "*", kTemporaryDays, kLargeFile},
    {"/Temp", "*", kTemporaryDays, kLargeFile},
    {"/node/file/logs", "*.log", kLogDays, 0},
};

/// Newest first, and without links. A folder that a link has put elsewhere is not ours to clean.
QFileInfoList entriesOf(const QString& folder, const QString& pattern, QDir::Filters kind) {
    if (QFileInfo(folder).isSymLink() || !liesInFolder(folder, KVNGlobalConfig::instance()->dataDirPath()))
        return {};
    return QDir(folder).entryInfoList({pattern}, kind | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Time);
}

// Not every file system records a birth.
QDateTime creationTime(const QFileInfo& file) {
    const QDateTime birth = file.birthTime();
    return birth.isValid() && birth.toSecsSinceEpoch() > 0 ? birth : file.lastModified();
}

void removeOldFiles(const QString& dataDir, const FileRule& rule, const QDateTime& now) {
    for (const QFileInfo& file : entriesOf(dataDir + rule.folder, rule.pattern, QDir::Files)) {
        if (creationTime(file).daysTo(now) > rule.keptDays && file.size() >= rule.minimumSize)
            removePath(file.filePath());
    }
}

void removeOldFolders(const QString& parent, const QString& sparedName = {}) {
    for (const QFileInfo& folder : entriesOf(parent, "*", QDir::Dirs).mid(kKeptFolders)) {
        if (folder.fileName() != sparedName)
            removePath(folder.filePath());
    }
}

} // namespace

void cleanLocalFiles(const QDateTime& now) {
    const KVNGlobalConfig& config = *KVNGlobalConfig::instance();
    for (const FileRule& rule : kFileRules)
        removeOldFiles(config.dataDirPath(), rule, now);
    removeOldFolders(stripTrailingSeparator(config.logPath()));
    removeOldFolders(config.browserCachePath(true), config.app().version);
}
