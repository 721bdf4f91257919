#include "web/bridge/event_listeners.h"

void EventListeners::addListener(const std::string& eventId, const std::string& pageKey) {
    const std::lock_guard lock(mutex_);
    eventsOfPages_[pageKey].insert(eventId);
}

void EventListeners::removeListener(const std::string& eventId, const std::string& pageKey) {
    const std::lock_guard lock(mutex_);
    if (const auto page = eventsOfPages_.find(pageKey); page != eventsOfPages_.end())
        page->second.erase(eventId);
}

void EventListeners::removeAllListener(const std::string& pageKey) {
    const std::lock_guard lock(mutex_);
    eventsOfPages_.erase(pageKey);
}

std::set<std::string> EventListeners::listenersOf(const std::string& eventId) const {
    std::set<std::string> pageKeys;
    const std::lock_guard lock(mutex_);
    for (const auto& [pageKey, events] : eventsOfPages_) {
        if (events.contains(eventId))
            pageKeys.insert(pageKey);
    }
    return pageKeys;
}
