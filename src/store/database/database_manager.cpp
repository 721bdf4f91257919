#include "store/database/database_manager.h"

#include "base/digest.h"
#include "base/files.h"
#include "base/global_config.h"
#include "base/log.h"
#include "base/strings.h"
#include "base/user_paths.h"
#include "store/database/database.h"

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

} // namespace

KVNDatabaseManager::KVNDatabaseManager() {
    if (const int code = sqlite3_config(SQLITE_CONFIG_SERIALIZED); code != SQLITE_OK)
        LOG_ERROR("Set SQLITE_CONFIG_SERIALIZED mode failed. code({})", code);
}

std::shared_ptr<KVNDatabase> KVNDatabaseManager::GetDatabase(const std::string& userKey, const std::string& fileName) {
    if (userKey.empty() || fileName.empty())
        return nullptr;
    // Every table operation comes through here, so the registry goes before all checks: it holds only checked paths.
    const std::string uncheckedPath = UserPathHelper::instance()->rootDir() + userKey + '/' + fileName;
    const std::lock_guard lock(mutex_);
    if (const auto found = openDatabases_.find(uncheckedPath); found != openDatabases_.end())
        return found->second;

    const std::string passphrase = passphraseOf(userKey);
    if (passphrase.empty())
        return nullptr;
    const std::string path = DatabasePath(userKey, fileName);
    const auto database = std::make_shared<KVNDatabase>();
    return database->Open(path, passphrase) ? openDatabases_.emplace(path, database).first->second : nullptr;
}

void KVNDatabaseManager::DeleteDatabase(const std::string& userKey, const std::string& fileName) {
    const std::string path = DatabasePath(userKey, fileName);
    if (path.empty())
        return;
    if (const auto database = forget(path)) {
        const std::lock_guard lock(database->GetMutex());
        database->Close();
    }
    for (const char* suffix : {"", "-wal", "-shm"})
        removePathStd(path + suffix);
}

std::shared_ptr<KVNDatabase> KVNDatabaseManager::forget(const std::string& path) {
    const std::lock_guard lock(mutex_);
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
