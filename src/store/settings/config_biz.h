#pragma once

#include "base/singleton.h"
#include "store/settings/config_keys.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <vector>

/// Small settings as texts under keys, for any thread. Reads come from memory. A write also goes to the database at
/// once; if that fails, the value still holds until the program ends.
class CConfigBiz {
public:
    virtual ~CConfigBiz() = default;

    std::string readValue(const std::string& key, const std::string& fallback) const;
    std::string getString(const std::string& key, const std::string& fallback = {}) const {
        return readValue(key, fallback);
    }
    // These give the fallback for an empty text too. A text that is no number is 0.
    bool getBool(const std::string& key, bool fallback = false) const { return getInt64(key, fallback) != 0; }
    int64_t getInt64(const std::string& key, int64_t fallback = 0) const;

    void setString(const std::string& key, const std::string& value);
    void setBool(const std::string& key, bool value) { setInt64(key, value); }
    void setInt64(const std::string& key, int64_t value) { setString(key, std::to_string(value)); }
    void remove(const std::string& key);

    // These leave the database alone.
    void setCachedValue(const std::string& key, const std::string& value);
    void clearCache();

protected:
    virtual void saveValue(const std::string& key, const std::string& value) = 0;
    virtual void removeValue(const std::string& key) = 0;

    /// Held over a change of both cache and table, so that they agree. Readers do not wait for it.
    [[nodiscard]] std::unique_lock<std::mutex> lockForWriting() { return std::unique_lock(writeMutex_); }

    /// Once: from now on, reads and writes wait until `loaded` is ready.
    void loadAsync(std::shared_future<void> loaded);

private:
    void awaitLoading() const;

    std::shared_future<void> loaded_;
    std::atomic<bool> loading_ = false;
    std::mutex writeMutex_;
    mutable std::mutex cacheMutex_;
    std::map<std::string, std::string> cache_;
};

/// The installation's settings.
class CGlobalConfigBiz : public CConfigBiz, public KVNS::Singleton<CGlobalConfigBiz> {
public:
    /// Loads the settings, after taking over those of the earlier file format.
    void open();
    /// The same on a thread of its own, since deriving the file's key takes a while; whoever needs a value waits.
    void openInBackground();

    std::string getAppId() const { return getString("appid", "tessaline"); }
    /// Ignores case.
    bool isAppBranch(const QString& branch) const;

private:
    void saveValue(const std::string& key, const std::string& value) override;
    void removeValue(const std::string& key) override;
};

/// The settings of the user who signed in last; a logout does not close them. They know whom they are open for, so
/// that work for one user can keep away from another's.
class CUserConfigBiz : public CConfigBiz, public KVNS::Singleton<CUserConfigBiz> {
public:
    /// Marks an open for the user as coming, from construction to destruction, so that work which must read that
    /// user's values can start before the open and wait for it where it reads them.
    class Opening {
    public:
        Opening(CUserConfigBiz& settings, std::string uid);
        ~Opening();
        Opening(const Opening&) = delete;
        Opening& operator=(const Opening&) = delete;

    private:
        CUserConfigBiz& settings_;
        const std::string uid_;
    };

    /// Opens take turns. An open whose `wanted` says no once its turn has come leaves the settings as they are: a
    /// sign-in that has been overtaken meanwhile cannot end up with its user's settings open.
    void openForUser(const std::string& uid, const std::function<bool()>& wanted = {});
    /// Nobody before the first open, and while one goes on.
    std::string uid() const;
    /// Blocks while an `Opening` for the user lives. Never on the GUI thread: an open takes a key derivation.
    void waitForOpenings(const std::string& uid) const;
    /// Once the openings for the user have ended, runs `use` if the settings are open for that user, and holds off
    /// every open until it returns. Whether it ran. Never on the GUI thread.
    bool useFor(const std::string& uid, const std::function<void()>& use) const;
    /// Runs `task` once the settings are open for the user and no open for that user is coming: at once on this
    /// thread when they are, otherwise on the thread that ends that user's open. It never waits, so it serves the GUI
    /// thread too; a task should only post its work on. Without such an open coming, nor once the coming ones have
    /// all ended without one, the task is dropped unrun.
    void whenOpenFor(const std::string& uid, std::function<void()> task);

private:
    void saveValue(const std::string& key, const std::string& value) override;
    void removeValue(const std::string& key) override;

    bool isOpenFor(const std::string& uid) const { return uid_ == uid && !openings_.contains(uid); }
    /// Neither open for the user nor with an open for them coming: that user's sign-in is over.
    bool willNotOpenFor(const std::string& uid) const { return uid_ != uid && !openings_.contains(uid); }
    /// The tasks that wait for the user, once the settings are open for that user. Under `stateMutex_`.
    std::vector<std::function<void()>> takeWaiting(const std::string& uid);

    /// Shared by those that use the settings for a user, exclusive for an open.
    mutable std::shared_mutex openMutex_;
    /// Guards what follows. Taken last, and never held across a call out.
    mutable std::mutex stateMutex_;
    mutable std::condition_variable openingsEnded_;
    std::multiset<std::string> openings_;
    std::string uid_;
    std::multimap<std::string, std::function<void()>> waiting_;
};

// From app.dat.
std::string getAppNameStd();
std::string getAppVersionStd();
