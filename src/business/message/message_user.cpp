#include "business/message/message_user.h"

#include <utility>

namespace {

std::shared_ptr<MessageUser> nobody() {
    auto user = std::make_shared<MessageUser>(std::string());
    user->end();
    return user;
}

struct SignedIn {
    std::mutex mutex;
    std::shared_ptr<MessageUser> user = nobody();
};

/// Never destroyed, since pool threads may outlive main().
SignedIn& signedIn() {
    static auto* const state = new SignedIn;
    return *state;
}

thread_local std::shared_ptr<MessageUser> pinned;

} // namespace

MessageUser::Pin::Pin(std::shared_ptr<MessageUser> user) : previous_(std::exchange(pinned, std::move(user))) {}

MessageUser::Pin::~Pin() {
    pinned = std::move(previous_);
}

std::shared_ptr<MessageUser> MessageUser::current() {
    if (pinned)
        return pinned;
    const std::lock_guard lock(signedIn().mutex);
    return signedIn().user;
}

void MessageUser::replace(std::shared_ptr<MessageUser> user) {
    std::unique_lock lock(signedIn().mutex);
    const auto previous = std::exchange(signedIn().user, user ? std::move(user) : nobody());
    lock.unlock();
    previous->end();
}
