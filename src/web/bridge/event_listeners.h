#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>

/// Which pages, by their keys, listen for which events. Any thread may call it.
class EventListeners {
public:
    void addListener(const std::string& eventId, const std::string& pageKey);
    void removeListener(const std::string& eventId, const std::string& pageKey);
    void removeAllListener(const std::string& pageKey);

    std::set<std::string> listenersOf(const std::string& eventId) const;

private:
    mutable std::mutex mutex_;
    /// By page: there are few of them, and one that closes takes all its entries along.
    std::map<std::string, std::set<std::string>> eventsOfPages_;
};
