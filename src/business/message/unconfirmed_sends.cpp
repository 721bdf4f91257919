#include "business/message/unconfirmed_sends.h"

#include "base/in_flight.h"
#include "base/log.h"
#include "business/message/inbox.h"
#include "business/message/message_biz.h"
#include "business/message/message_store.h"
#include "business/session/login_biz.h"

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

/// What a look found in one chat's history.
struct Reading {
    /// All that was noted for the chat.
    std::set<int64_t> sequences;
    /// Of those, the ones still unconfirmed when the look began, with the times of their echoes.
    std::map<int64_t, int64_t> open;
    /// Whether the history could be read at all.
    bool isRead = false;
    /// The server's records of the open ones, by sequence number.
    std::map<int64_t, Envelope> found;
};

/// Reads the chat's newest history back to the oldest of the open messages, and keeps the records of those it holds.
void readHistory(const std::string& chatId, Reading& reading) {
    const ChatAddress chat(chatId);
    const int64_t oldest = std::ranges::min(reading.open | std::views::values) - kClockSlackMs;
    int64_t before = 0;
    for (int page = 0; page < kMostPages && reading.found.size() < reading.open.size(); ++page) {
        const std::optional<ServerPage> fetched = fetchPage(chat, before, kPageSize);
        if (!fetched)
            break;
        reading.isRead = true;
        const Envelopes& records = fetched->records;
        for (const auto& [id, record] : records) {
            if (const std::optional<int64_t> sequence = ownSequenceOf(chat, record);
                sequence && reading.open.contains(*sequence))
                reading.found.emplace(*sequence, record);
        }
        // A server that gives the same page again ends it too.
        if (fetched->end || records.empty() || records.begin()->second.sendTime < oldest ||
            (before != 0 && records.begin()->first >= before))
            break;
        before = records.begin()->first;
    }
}

/// Reads the history of every chat that holds an open one. Remote calls, for a worker of the call pool.
std::map<std::string, Reading> readHistories(const UnconfirmedSends& noted) {
    std::map<std::string, Reading> readings;
    for (const auto& [chatId, sequences] : noted) {
        Reading& reading = readings[chatId];
        reading.sequences = sequences;
        reading.open = stillUnconfirmed(chatId, sequences);
        if (!reading.open.empty() && MessageUser::current()->isSignedIn())
            readHistory(chatId, reading);
    }
    return readings;
}

/// Takes each message that the server has as its late copy by push would be taken: stored as sent, with its id and
/// time, and the pages told. Gives what is settled: found, no longer open, or given up by a look that could read.
Settled merge(const std::map<std::string, Reading>& readings) {
    Settled settled;
    const int64_t lastChance = serverTimeMs() - kMayStillArrive.count();
    for (const auto& [chatId, reading] : readings) {
        for (const auto& [sequence, record] : reading.found) {
            // A resend of the user's may have been answered while the history was read.
            if (!stillUnconfirmed(chatId, {sequence}).empty()) {
                LOG_INFO("the server has the message {} of chat {}, whose send lost its answer", sequence, chatId);
                receiveMessage(ChatAddress(chatId), record);
            }
        }
        for (const int64_t sequence : reading.sequences) {
            const auto open = reading.open.find(sequence);
            if (open == reading.open.end() || reading.found.contains(sequence) ||
                (reading.isRead && open->second < lastChance))
                settled[chatId].insert(sequence);
        }
    }
    return settled;
}

void planLook(std::chrono::milliseconds wait);

/// On the messaging queue, with what is settled taken off and the rest looked for again after `nextWait`, unless a
/// look was planned since `plan`: that one stands.
void settle(const std::map<std::string, Reading>& readings, int plan, std::chrono::milliseconds nextWait) {
    const Settled settled = merge(readings);
    const auto user = MessageUser::current();
    bool isOpen = false;
    bool isPlanned = false;
    user->whileSignedIn([&] {
        for (const auto& [chatId, sequences] : settled) {
            std::set<int64_t>& noted = user->unconfirmedSends[chatId];
            for (const int64_t sequence : sequences)
                noted.erase(sequence);
            if (noted.empty())
                user->unconfirmedSends.erase(chatId);
        }
        isOpen = !user->unconfirmedSends.empty();
        isPlanned = user->lastLookPlanned != plan;
    });
    if (isOpen && !isPlanned)
        planLook(nextWait);
}

/// On the messaging queue. The history is read on the call pool and only what it found is written here, so that a
/// read that waits for a bad link holds up no push. Without a live session it reads nothing and comes again later,
/// besides the look of the login that brings the session back.
void look(std::chrono::milliseconds nextWait) {
    const auto user = MessageUser::current();
    UnconfirmedSends noted;
    int plan = 0;
    user->whileSignedIn([&] {
        noted = user->unconfirmedSends;
        plan = user->lastLookPlanned;
    });
    if (noted.empty())
        return;
    if (!CLoginBiz::instance()->hasLiveSession()) {
        LOG_INFO("the look for the sends that lost their answer waits for the session");
        planLook(nextWait);
        return;
    }
    CallPool::instance()->runInThreadPool([user, noted = std::move(noted), plan, nextWait] {
        const MessageUser::Pin pin(user);
        CIMMessageBiz::instance()->post(
            [readings = readHistories(noted), plan, nextWait] { settle(readings, plan, nextWait); });
    });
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
    look(kFirstWait);
}
