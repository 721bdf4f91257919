#pragma once

#include <atomic>
#include <mutex>
#include <string>

/// One user's stay, from login to logout. The tables and the settings are bound to whoever signed in last, so work
/// that outlives the stay must not touch them: it reaches them only through whileSignedIn().
class UserStay {
public:
    explicit UserStay(std::string uid) : uid_(std::move(uid)) {}

    const std::string& uid() const { return uid_; }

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
    /// Does not wait for the work that another thread does in whileSignedIn().
    bool isSignedIn() const;
    void end();

private:
    const std::string uid_;
    std::recursive_mutex mutex_;
    std::atomic<bool> ended_ = false;
};
