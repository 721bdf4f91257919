#pragma once

#include "net/services/directory_records.h"

#include <mutex>

/// One user's stay, from login to logout. The tables and the settings are bound to whoever signed in last, so work
/// that outlives the stay must not touch them: it reaches them only through whileSignedIn().
class ContactsUser {
public:
    using Versions = std::map<int64_t, int64_t>;

    explicit ContactsUser(std::string uid);

    const std::string& uid() const { return uid_; }
    /// The search index of that name.
    std::string indexKey(const std::string& name) const { return indexRoot_ + name + '/'; }

    /// Runs `work` unless the stay has ended, and keeps it from ending meanwhile. No remote call belongs in there.
    /// False when it did not run.
    template <class Work>
    bool whileSignedIn(Work work) {
        const std::lock_guard lock(mutex_);
        if (!isSignedIn())
            return false;
        work();
        return true;
    }
    bool isSignedIn() const;
    void end();

    // Only inside whileSignedIn().

    void loadVersions();
    void saveVersions() const;

    /// Up to which version each organisation is stored.
    Versions versions;
    std::map<int64_t, KVNS::OrgConfigInfo> configs;
    /// How many builds of each organisation's member index are not saved yet.
    std::map<int64_t, int> openIndexBuilds;

private:
    const std::string uid_;
    const std::string indexRoot_;
    mutable std::recursive_mutex mutex_;
    bool ended_ = false;
};
