#include "business/message/unconfirmed_sends.h"

#include "base/log.h"
#include "business/message/inbox.h"
#include "business/message/message_biz.h"
#include "business/message/message_store.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <optional>
#include <ranges>

using namespace std::chrono_literals;

namespace {

/// What a stalled network delivers late comes within the kernel's retries, a minute or two after the send gave up
/// at its time-out. Counted from the send, a message is looked for this long; it is given up only by a look that
/// could read its chat's history, so that a link down for longer still has it looked for once the session is back.
constexpr std::chrono::milliseconds kMayStillArrive = 5min;
/// The first look after a failure. Each look that leaves one open waits twice as long for the next, up to the time
/// that a late delivery may take: where every look can read the history, that makes five in all, beside one each
/// time the session is back. While the reads fail, the looks go on at the longest wait.
constexpr std::chrono::milliseconds kFirstWait = 10s;
constexpr std::chrono::milliseconds kLongestWait = kMayStillArrive;
/// The newest history is read back to the oldest of the messages looked for, in this many pages at most.
constexpr int kPageSize = 20;
constexpr int kMostPages = 5;
/// The server stamps a message when it takes it, later than its echo; but the echo's time is only this client's
/// reading of the server's clock.
constexpr int64_t kClockSlackMs = 60'000;

/// Those that a look has found, or given up.
using Settled = UnconfirmedSends;

/// Of these, the user's messages that are still shown failed, or on their way again, with the times of their
/// echoes. Those sent meanwhile, or deleted, are left out.
std::map<int64_t, int64_t> stillUnconfirmed(const std::string& chatId, const std::set<int64_t>& sequences) {
    std::map<int64_t, int64_t> open;
    const KVNDB::Where where{"chatId=? and fromUid=? and sequence in (?) and hasSend=0 and msgState in (?,?)",
                             chatId,
                             CIMMessageBiz::GetCurrentUid(),
                             KVNDB::InList(sequences),
                             MsgState::kFailed,
                             MsgState::kSending};
    withRows([&] {
        for (const MessageRow& row : messageTable().SelectWhere(where))
            open.emplace(row->sequence, row->sendTimestamp);
    });
    return open;
}

/// The sequence number of a record that is one of the user's own messages.
std::optional<int64_t> ownSequenceOf(const ChatAddress& chat, const Envelope& record) {
    if (record.fromId != CIMMessageBiz::GetCurrentUid())
        return std::nullopt;
    const std::optional<TQMessage> message = decodeMessage(chat, record);
    return message ? std::optional(message->sequence) : std::nullopt;
}

/// Reads the chat's newest history, and takes each of the messages that it holds as their late copies by push would
/// be taken: stored as sent, with their ids and times, and the pages told. Gives what is still open, or nothing when
/// not even the first page could be read.
std::optional<std::map<int64_t, int64_t>> lookIn(const std::string& chatId, std::map<int64_t, int64_t> wanted) {
    const ChatAddress chat(chatId);
    const int64_t oldest = std::ranges::min(wanted | std::views::values) - kClockSlackMs;
    int64_t before = 0;
    for (int page = 0; page < kMostPages && !wanted.empty(); ++page) {
        const std::optional<ServerPage> fetched = fetchPage(chat, before, kPageSize);
        if (!fetched && page == 0)
            return std::nullopt;
        if (!fetched)
            break;
        const Envelopes& records = fetched->records;
        for (const auto& [id, record] : records) {
            const std::optional<int64_t> sequence = ownSequenceOf(chat, record);
            // A resend of the user's may have been answered while the pages were read.
            if (sequence && wanted.erase(*sequence) > 0 && !stillUnconfirmed(chatId, {*sequence}).empty()) {
                LOG_INFO("the server has the message {} of chat {}, whose send lost its answer", *sequence, chatId);
                receiveMessage(chat, record);
            }
        }
        // A server that gives the same page again ends it too.
        if (fetched->end || records.empty() || records.begin()->second.sendTime < oldest ||
            (before != 0 && records.begin()->first >= before))
            break;
        before = records.begin()->first;
    }
    return wanted;
}

/// Looks at every chat that holds one, and gives what it found or gave up.
Settled lookOnce() {
    const auto user = MessageUser::current();
    UnconfirmedSends noted;
    user->whileSignedIn([&] { noted = user->unconfirmedSends; });
    Settled settled;
    for (const auto& [chatId, sequences] : noted) {
        std::map<int64_t, int64_t> open = stillUnconfirmed(chatId, sequences);
        bool isRead = false;
        if (!open.empty() && user->isSignedIn()) {
            if (std::optional<std::map<int64_t, int64_t>> left = lookIn(chatId, open)) {
                open = std::move(*left);
                isRead = true;
            }
        }
        const int64_t lastChance = serverTimeMs() - kMayStillArrive.count();
        for (const int64_t sequence : sequences) {
            const auto found = open.find(sequence);
            if (found == open.end() || (isRead && found->second < lastChance))
                settled[chatId].insert(sequence);
        }
    }
    return settled;
}

void planLook(std::chrono::milliseconds wait);

/// With what is still open afterwards looked for again later.
void look(std::chrono::milliseconds nextWait) {
    const Settled settled = lookOnce();
    const auto user = MessageUser::current();
    bool isOpen = false;
    user->whileSignedIn([&] {
        for (const auto& [chatId, sequences] : settled) {
            std::set<int64_t>& noted = user->unconfirmedSends[chatId];
            for (const int64_t sequence : sequences)
                noted.erase(sequence);
            if (noted.empty())
                user->unconfirmedSends.erase(chatId);
        }
        isOpen = !user->unconfirmedSends.empty();
    });
    if (isOpen)
        planLook(nextWait);
}

/// On the messaging queue; the timer lives on the GUI thread, where the messaging object does. A plan stands in for
/// any made before it.
void planLook(std::chrono::milliseconds wait) {
    const auto user = MessageUser::current();
    int plan = 0;
    if (!user->whileSignedIn([&] { plan = ++user->lastLookPlanned; }))
        return;
    CIMMessageBiz* const biz = CIMMessageBiz::instance();
    const auto due = [biz, owner = std::weak_ptr(user), plan, wait] {
        biz->post([owner, plan, wait] {
            const auto user = MessageUser::current();
            bool isLatest = false;
            user->whileSignedIn([&] { isLatest = user == owner.lock() && user->lastLookPlanned == plan; });
            if (isLatest)
                look(std::min(2 * wait, kLongestWait));
        });
    };
    QMetaObject::invokeMethod(
        biz, [biz, wait, due] { QTimer::singleShot(wait, biz, due); }, Qt::QueuedConnection);
}

} // namespace

void noteUnconfirmedSends(const UnconfirmedSends& sends) {
    const auto user = MessageUser::current();
    if (!user->whileSignedIn([&] {
            for (const auto& [chatId, sequences] : sends)
                user->unconfirmedSends[chatId].insert(sequences.begin(), sequences.end());
        }))
        return;
    planLook(kFirstWait);
}

void confirmUnconfirmedSends() {
    const auto user = MessageUser::current();
    bool isOpen = false;
    user->whileSignedIn([&] { isOpen = !user->unconfirmedSends.empty(); });
    if (isOpen)
        look(kFirstWait);
}
