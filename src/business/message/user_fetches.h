#pragma once

#include "base/in_flight.h"
#include "business/message/message_user.h"

#include <type_traits>

/// fetchInOrder for the user who is current now: each fetch runs pinned to that user, and makes no call once the user
/// has left, giving a default result instead; nothing is taken after that. False when the user left before all of
/// the results were taken.
template <class Fetch, class Take>
bool fetchWhileSignedIn(size_t count, Fetch fetch, Take take, size_t inFlight = kCallsInFlight) {
    using Result = std::invoke_result_t<Fetch&, size_t>;
    const auto user = MessageUser::current();
    bool left = false;
    fetchInOrder(
        count,
        [&](size_t i) {
            const MessageUser::Pin pin(user);
            return user->isSignedIn() ? fetch(i) : Result();
        },
        [&](size_t i, const Result& result) { return !(left = !user->isSignedIn()) && take(i, result); }, inFlight);
    return !left;
}
