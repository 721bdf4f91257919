#include "store/database/database_manager.h"

#include "base/digest.h"
#include "base/files.h"
#include "base/global_config.h"
#include "base/log.h"
#include "base/strings.h"
#include "base/user_paths.h"
#include "store/database/database.h"
#include "store/database/salvage.h"
#include "store/database/storage_notice.h"

#include <QDateTime>

#include <sqlite3.h>

namespace KVNPlatform {

namespace {

bool acceptName(const std::string& name) {
    const bool accepted = isPathComponent(toQString(name));
    if (!accepted)
        LOG_ERROR("[Database] \"{}\" cannot be part of a path", name);
    return accepted;
}

/// Empty when the installation has no salt.
std::string passphraseOf(const std::string& userKey) {
    const std::string salt = KVNGlobalConfig::instance()->appSecret("db-salt");
    return salt.empty() ? std::string() : md5HexStd(userKey + salt);
}

constexpr const char* kJournalSuffixes[] = {"", "-wal", "-shm"};

/// Moves the file with its journal files to a name of its own beside it, where the user or support can still look.
std::string keepAside(const std::string& path) {
    std::string keptAs =
        path + ".damaged-" + QDateTime::currentDateTimeUtc().toString("yyyyMMdd-HHmmss-zzz").toStdString();
    for (const char* suffix : kJournalSuffixes) {
        if (fileExistsStd(path + suffix) && !renameFile(toQString(path + suffix), toQString(keptAs + suffix)))
            LOG_ERROR("[Database] {}{} cannot be moved aside", path, suffix);
    }
    LOG_ERROR("[Database] {} is damaged, and is kept as {}; a new one takes its place", path, keptAs);
    return keptAs;
}

} // namespace

KVNDatabaseManager::KVNDatabaseManager() {
    if (const int code = sqlite3_config(SQLITE_CONFIG_SERIALIZED); code != SQLITE_OK)
        LOG_ERROR("Set SQLITE_CONFIG_SERIALIZED mode failed. code({})", code);
    // Left to itself, the library takes a hundred pages of cache for each file at its first read and writes to every
    // one: 430 KiB resident for each of the files, most of which are a few pages long. Without, each page is allocated
    // as it is read.
    if (const int code = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0); code != SQLITE_OK)
        LOG_ERROR("Set SQLITE_CONFIG_PAGECACHE failed. code({})", code);
}

std::shared_ptr<KVNDatabase> KVNDatabaseManager::GetDatabase(const std::string& userKey, const std::string& fileName) {
    if (userKey.empty() || fileName.empty())
        return nullptr;
    // Every table operation comes through here, so the registry goes before all checks: it holds only checked paths.
    const std::string uncheckedPath = UserPathHelper::instance()->rootDir() + userKey + '/' + fileName;
    std::unique_lock lock(mutex_);
    // An open takes a key derivation, and waits for whoever holds the file: the other files are not held up meanwhile.
    opened_.wait(lock, [&] { return !opening_.contains(uncheckedPath); });
    std::string keptAs;
    if (const auto found = openDatabases_.find(uncheckedPath); found != openDatabases_.end()) {
        if (!found->second->isDamaged())
            return found->second;
        // Nothing more goes to a damaged file: whoever comes next gets a fresh one. The registry stays locked, so
        // that nobody opens the file while it is being moved.
        keptAs = replace(*openDatabases_.extract(found).mapped(), uncheckedPath);
    }

    const std::string passphrase = passphraseOf(userKey);
    if (passphrase.empty())
        return nullptr;
    const std::string path = DatabasePath(userKey, fileName);
    opening_.insert(uncheckedPath);
    lock.unlock();
    auto database = std::make_shared<KVNDatabase>();
    bool opened = database->Open(path, passphrase);
    // Whoever asks for the file meanwhile waits, so nobody opens it while it is being moved.
    if (!opened && database->isDamaged()) {
        keptAs = replace(*database, path);
        database = std::make_shared<KVNDatabase>();
        opened = database->Open(path, passphrase);
    }
    // Before anyone sees the fresh file, which would otherwise be read as holding nothing.
    if (opened && !keptAs.empty() && readsBack(fileName))
        salvageRows(keptAs, passphrase, database);
    lock.lock();
    opening_.erase(uncheckedPath);
    opened_.notify_all();
    return opened ? openDatabases_.emplace(path, database).first->second : nullptr;
}

std::string KVNDatabaseManager::replace(KVNDatabase& damaged, const std::string& path) {
    // Not under the file's mutex, which this thread may hold: the transaction that is under way fails, and the
    // statement that runs now ends first.
    damaged.CloseAndWait();
    const std::string keptAs = keepAside(path);
    {
        const std::lock_guard lock(replacedMutex_);
        replaced_.insert(path);
    }
    tellStorageListeners({StorageNotice::Damaged, path, keptAs});
    return keptAs;
}

void KVNDatabaseManager::readBackWhenReplaced(const std::string& fileName) {
    const std::lock_guard lock(replacedMutex_);
    readBack_.insert(fileName);
}

bool KVNDatabaseManager::readsBack(const std::string& fileName) {
    const std::lock_guard lock(replacedMutex_);
    return readBack_.contains(fileName);
}

bool KVNDatabaseManager::takeReplaced(const std::string& userKey, const std::string& fileName) {
    const std::string folder = UserDatabaseDir(userKey);
    const std::lock_guard lock(replacedMutex_);
    return !folder.empty() && replaced_.erase(folder + fileName) > 0;
}

void KVNDatabaseManager::DeleteDatabase(const std::string& userKey, const std::string& fileName) {
    const std::string path = DatabasePath(userKey, fileName);
    if (path.empty())
        return;
    if (const auto database = forget(path)) {
        const std::lock_guard lock(database->GetMutex());
        database->Close();
    }
    for (const char* suffix : kJournalSuffixes)
        removePathStd(path + suffix);
}

void KVNDatabaseManager::CheckpointAll() {
    std::vector<std::shared_ptr<KVNDatabase>> databases;
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [path, database] : openDatabases_)
            databases.push_back(database);
    }
    // Without the registry's lock, since a checkpoint waits for a running transaction.
    for (const auto& database : databases)
        database->Checkpoint();
}

std::shared_ptr<KVNDatabase> KVNDatabaseManager::forget(const std::string& path) {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [&] { return !opening_.contains(path); });
    auto entry = openDatabases_.extract(path);
    return entry ? std::move(entry.mapped()) : nullptr;
}

std::string KVNDatabaseManager::DatabasePath(const std::string& userKey, const std::string& fileName) {
    const std::string folder = UserDatabaseDir(userKey);
    if (folder.empty() || !acceptName(fileName))
        return {};
    makePathStd(folder);
    return folder + fileName;
}

std::string KVNDatabaseManager::UserDatabaseDir(const std::string& userKey) {
    const std::string root = UserPathHelper::instance()->rootDir();
    return !root.empty() && acceptName(userKey) ? root + userKey + '/' : std::string();
}

} // namespace KVNPlatform
