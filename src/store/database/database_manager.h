#pragma once

#include "base/singleton.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace KVNPlatform {

class KVNDatabase;

/// Finds, keys and opens the database files, each once for the life of the process. A file is named by a user key,
/// which is a folder below the environment's root, and a file name; neither may be more than one path component.
class KVNDatabaseManager : public KVNS::Singleton<KVNDatabaseManager> {
public:
    KVNDatabaseManager();

    static KVNDatabaseManager& GetInstance() { return *instance(); }

    /// Null when the file cannot be opened; the next call tries again. A file that is damaged, whether found so now
    /// or by a statement since, is moved aside for a fresh one, and the storage listeners hear of it.
    std::shared_ptr<KVNDatabase> GetDatabase(const std::string& userKey, const std::string& fileName);
    /// Whether the file has been replaced for damage since the last call that asked, so that what it held can be
    /// fetched again.
    bool takeReplaced(const std::string& userKey, const std::string& fileName);
    /// A file of this name that is replaced for damage gets every row that can still be read from the damaged one,
    /// before anyone can use it. For the files whose owners then fetch again what they lack: a file that holds its
    /// own versions would read back that it is up to date, without the rows lost with their pages.
    void readBackWhenReplaced(const std::string& fileName);
    /// Waits for a running transaction, then closes the file for all who hold it and deletes it.
    void DeleteDatabase(const std::string& userKey, const std::string& fileName);

    /// As the program ends: folds the write-ahead logs of the open files, which would otherwise wait for their next
    /// open.
    void CheckpointAll();

    /// Creates the folder. Empty when a name is refused.
    static std::string DatabasePath(const std::string& userKey, const std::string& fileName);
    /// With a trailing slash, and not created. Empty when the key is refused.
    static std::string UserDatabaseDir(const std::string& userKey);

private:
    std::shared_ptr<KVNDatabase> forget(const std::string& path);
    /// Closes the damaged file, waiting for its statements that are running, and moves it aside. Gives where to.
    std::string replace(KVNDatabase& damaged, const std::string& path);
    bool readsBack(const std::string& fileName);

    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<KVNDatabase>> openDatabases_;
    /// The files that a thread is opening, without the lock, and whose callers wait for it on `opened_`.
    std::set<std::string> opening_;
    std::condition_variable opened_;

    std::mutex replacedMutex_;
    std::set<std::string> replaced_;
    std::set<std::string> readBack_;
};

} // namespace KVNPlatform
