#pragma once

#include "business/message/unconfirmed_sends.h"
#include "business/session/user_stay.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

/// What messaging keeps for the length of a user's stay.
class MessageUser : public UserStay {
public:
    using UserStay::UserStay;

    /// Ties this thread's work to one user for as long as it lives. When a remote call outlasts that user's stay,
    /// withRows() then refuses, where it would otherwise write into the next user's tables.
    /// The tasks of the messaging queue and the chat module's methods are pinned already.
    class Pin {
    public:
        explicit Pin(std::shared_ptr<MessageUser> user = current());
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;
        ~Pin();

    private:
        std::shared_ptr<MessageUser> previous_;
    };

    /// The user that this thread is pinned to, or else the one who is signed in. Never null: between two stays it is
    /// one with an empty uid that has ended.
    static std::shared_ptr<MessageUser> current();
    /// Ends the stay of whoever was signed in. Null for a logout.
    static void replace(std::shared_ptr<MessageUser> user);

    // Only inside whileSignedIn().

    /// The chats whose peer the server lists as being of a kind that this client does not show.
    std::set<std::string> unknownSenders;
    /// By uid, for those who are in no local table.
    std::map<std::string, std::string> namesFromServer;
    bool noticesSuppressed = false;
    /// The server time at which the suppression ends; negative for never.
    int64_t noticeCutOffTime = -1;
    /// The department's group that the user is dissolving, until the server's notice of that has come.
    int64_t dissolvedDepartmentGroup = 0;
    /// What could not be stored for want of room, to be tried again (room_wait.h).
    std::vector<std::function<void()>> waitingForRoom;
    /// The user's messages whose send lost its answer with the link, and the number of the last look planned for
    /// them, which stands in for those planned before it (unconfirmed_sends.h).
    UnconfirmedSends unconfirmedSends;
    int lastLookPlanned = 0;
};

/// Every write to the message file or the user's settings, with the reads that it rests on, runs in here: under one
/// lock, which may be nested and is never held across a remote call. False, with nothing run, when the user has left.
template <class Work>
bool withRows(Work work) {
    return MessageUser::current()->whileSignedIn(std::move(work));
}
