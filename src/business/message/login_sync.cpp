#include "business/message/login_sync.h"

#include "base/in_flight.h"
#include "base/log.h"
#include "base/user_paths.h"
#include "business/message/group_keeper.h"
#include "business/message/inbox.h"
#include "business/message/message_biz.h"
#include "business/message/message_events.h"
#include "business/message/message_store.h"
#include "business/message/removal.h"
#include "business/message/room_wait.h"
#include "business/message/user_fetches.h"
#include "net/services/group_chat.h"
#include "net/services/single_chat.h"
#include "os/allocator.h"
#include "store/database/database_manager.h"
#include "store/database/storage_notice.h"
#include "store/database/transaction.h"
#include "store/settings/config_biz.h"
#include "store/tables/database_files.h"

#include <span>

using namespace KVNS;
using KVNDB::TqChatInfo;

namespace {

constexpr int kChatsAskedFor = 40;
constexpr int kPageSize = 20;
/// A chat's pages are asked for one after another, each from where the last ended, so this many chats are fetched
/// at once, on workers of their own: a fetch waits on the network nearly all of its time. A worker that has handed
/// its result over is busy a moment longer while the taker starts as many fetches as it has just taken, so the pool
/// keeps that many spare: a fetch that finds no free worker runs on the storing thread.
constexpr size_t kChatsFetchedAtOnce = static_cast<size_t>(CallPool::kMaxWorkers) - kChatsStoredAtOnce;
/// A single chat whose "group type" is higher is with a kind of peer that this client does not show.
constexpr int kLastKnownPeerType = 2;
/// Its chat is never listed, so nobody would ever read it.
constexpr char kUnlistedPeer[] = "11100";

/// For each listed chat, the id up to which the server's unread count goes.
using CountedUpTo = std::map<std::string, int64_t>;

/// The positions in the server's lists that say what the message file already holds.
constexpr const char* kMessageFileVersions[] = {TQ_USER_KEY_LAST_CHAT_VERSION, TQ_USER_KEY_LAST_CHECK_CLEAR_MSG_TIME,
                                                TQ_USER_KEY_LAST_GROUP_VERSION,
                                                TQ_USER_KEY_LAST_APPLY_G_CONTACTS_VERSION};

bool isSignedIn() {
    return MessageUser::current()->isSignedIn();
}

int64_t storedVersion(const char* key) {
    return CUserConfigBiz::instance()->getInt64(key);
}

bool storeVersion(const char* key, int64_t version) {
    return withRows([&] {
        if (version != storedVersion(key))
            CUserConfigBiz::instance()->setInt64(key, version);
    });
}

/// What writes a remote call's answer, once those before it are written; false where not all of it could be. None
/// for a call that failed.
using Write = std::function<bool()>;
/// Makes a remote call, and gives what writes its answer.
using Call = std::function<Write()>;

/// Makes the calls together, and writes their answers in the order of the calls, each as soon as it and those
/// before it are in. Nothing is written after a sign-out. False unless every answer came and was written in full.
bool callTogether(std::span<const Call> calls) {
    bool complete = true;
    fetchWhileSignedIn(
        calls.size(), [&](size_t i) { return calls[i](); },
        [&](size_t, const Write& write) {
            complete &= write && write();
            return true;
        },
        calls.size());
    return complete;
}

/// A write for a step that fails nothing.
Write completing(std::function<void()> write) {
    return [write = std::move(write)] {
        write();
        return true;
    };
}

Write askDeletions() {
    int64_t checkTime = 0;
    std::vector<DelMsgData> deletions;
    const int code = OfflineMsgClient::get()->checkDelData(storedVersion(TQ_USER_KEY_LAST_CHECK_CLEAR_MSG_TIME),
                                                           checkTime, deletions);
    if (code != 0) {
        LOG_ERROR("OfflineMsgClient::get()->checkDelData error, ret = {}", code);
        return nullptr;
    }
    return [checkTime, deletions = std::move(deletions)] {
        return std::ranges::all_of(deletions, applyDeletion) &&
               storeVersion(TQ_USER_KEY_LAST_CHECK_CLEAR_MSG_TIME, checkTime);
    };
}

ChatAddress addressOf(const ChatRecord& record) {
    return ChatAddress::of(record.chatType == ChatRecord::kSingleChat ? 0 : record.groupId, record.peerId);
}

/// True for a chat that is not for this client's list.
bool setAside(const ChatRecord& record) {
    if (record.chatType != ChatRecord::kSingleChat)
        return false;
    if (record.peerId == kUnlistedPeer && record.unreadCount > 0) {
        if (const int code = SingleChatClient::get()->clearUnreadMsgCount(kUnlistedPeer, 0); code != 0)
            LOG_ERROR("SingleChatClient::get()->clearUnreadMsgCount error. ret = {}, uid: {}", code, kUnlistedPeer);
    }
    if (record.groupType <= kLastKnownPeerType || CIMMessageBiz::IsSpecialChatId(record.peerId))
        return false;
    withRows([&] { MessageUser::current()->unknownSenders.insert(addressOf(record).chatId); });
    return true;
}

/// The chat list as the server gave it, before any of it is written.
struct ListedChats {
    std::vector<ChatRecord> records;
    int64_t version = 0;
    /// The chats that the list brought in, whose rows were made without the server.
    std::set<std::string> made;
};

void takeSettings(TqChatInfo& chat, const ChatAddress& address, const ChatRecord& record) {
    if (address.isGroup)
        chat.groupType = record.groupType;
    else if (chat.chatName.empty())
        chat.chatName = chat.chatWithName = record.peerName;
    chat.isHidden = record.hidden != 0;
    chat.isTop = !chat.isHidden && (record.topState == ChatRecord::kPinned || isSecretGroupType(chat.groupType));
    // Only this client knows of a mark set by hand.
    if (record.unreadCount > 0 || !chat.forceMarkUnread) {
        chat.unreadCount = chat.isHidden ? 0 : record.unreadCount;
        chat.forceMarkUnread = false;
    }
}

/// Writes what the list itself says of a chat, asking the server nothing more. Gives whether the row is new.
bool listChat(const ChatRecord& record) {
    const ChatAddress address = addressOf(record);
    bool made = false;
    withRows([&] {
        CIMMessageBiz::ChatRow row = chatTable().SelectByChatId(address.chatId);
        made = !row;
        if (made)
            row = CIMMessageBiz::MakeChatRowLocally(address.chatId, record.peerName);
        const std::optional<TqChatInfo> stored = made ? std::nullopt : std::optional(*row);
        takeSettings(*row, address, record);
        // Rewriting every stored chat of a long list would hold the file for as long, and the page's first read of
        // the chat list waits for that.
        if (stored == *row)
            return;
        if (!(made ? chatTable().Insert(row) : chatTable().Update(address.chatId, row)))
            made = false;
    });
    return made;
}

/// So that the page shows the chats while their calls and the directory go on.
std::optional<ListedChats> fetchChatList() {
    ListedChats listed;
    const int code = OfflineMsgClient::get()->getChatList(storedVersion(TQ_USER_KEY_LAST_CHAT_VERSION), kChatsAskedFor,
                                                          listed.records, listed.version);
    if (code != 0) {
        LOG_ERROR("OfflineMsgClient::get()->getChatList error. ret = {}", code);
        return std::nullopt;
    }
    return listed;
}

void showListedChats(ListedChats& listed, CountedUpTo& counted) {
    for (const ChatRecord& record : listed.records)
        counted[addressOf(record).chatId] = record.lastMsgId;
    std::erase_if(listed.records, setAside);
    // In one commit: a commit a chat takes long on a large account, and the page's first reads would wait for it.
    withRows([&] {
        KVNPlatform::Transaction together(chatTable().GetDatabase());
        for (const ChatRecord& record : listed.records) {
            if (listChat(record))
                listed.made.insert(addressOf(record).chatId);
        }
        // Rows that did not come in are made when the list is written in full.
        if (!together.commit())
            LOG_ERROR("[Message] the chat list could not be stored at once");
    });
    MessageEvent::raise(MessageEvent::kListChanged, nlohmann::json::object());
}

/// Asks about the mutes that the listed rows were made without, several at once.
void askMutes(const ListedChats& listed) {
    std::vector<std::string> chatIds;
    std::ranges::copy_if(listed.made, std::back_inserter(chatIds), [](const auto& id) { return !id.starts_with('g'); });
    fetchWhileSignedIn(
        chatIds.size(), [&](size_t i) { return CIMMessageBiz::IsMutedOnServer(chatIds[i]); },
        [&](size_t i, bool muted) {
            withRows([&] {
                if (const CIMMessageBiz::ChatRow row = muted ? chatTable().SelectByChatId(chatIds[i]) : nullptr) {
                    row->isMute = true;
                    chatTable().Update(chatIds[i], row);
                }
            });
            return true;
        });
}

bool mergeSettings(const ChatRecord& record, const ListedChats& listed) {
    const ChatAddress address = addressOf(record);
    if (address.isGroup)
        GroupKeeper::current().EnsureGroupInfo(address.groupId);
    // A group's row made by the list may have come before the group itself.
    const CIMMessageBiz::ChatRow described = address.isGroup && listed.made.contains(address.chatId)
                                                 ? CIMMessageBiz::MakeChatRowLocally(address.chatId, {})
                                                 : nullptr;
    if (described)
        described->avatarMembers = CIMMessageBiz::BuildGroupAvatarMembers(address.groupId);
    return CIMMessageBiz::editChat(address.chatId, [&](TqChatInfo& chat) {
               if (described && chat.chatName.empty()) {
                   chat.chatName = described->chatName;
                   chat.showWatermark = described->showWatermark;
                   chat.groupType = described->groupType;
                   chat.avatarMembers = described->avatarMembers;
               }
               takeSettings(chat, address, record);
               return true;
           }) != nullptr;
}

/// The pages of a chat's new messages, newest first, before any of them is stored.
struct NewMessages {
    bool fetched = false;
    std::vector<Envelopes> pages;
    /// From this id on, the table will have all of the chat's messages; 0 when that is not known.
    int64_t unbrokenFrom = 0;
};

/// What is stored is no reason to stop: a push or an own message says nothing about the messages before it.
NewMessages fetchNewMessages(const ChatAddress& chat, const ChatRecord& record) {
    NewMessages fetched;
    int64_t before = 0;
    for (int received = 0; received < record.newMsgCount;) {
        std::optional<ServerPage> page =
            isSignedIn() ? fetchPage(chat, before, std::min(kPageSize, record.newMsgCount)) : std::nullopt;
        if (!page)
            return fetched;
        Envelopes& records = page->records;
        if (before != 0)
            records.erase(records.lower_bound(before), records.end());
        if (records.empty())
            break;
        before = records.begin()->first;

        // The unread count does not hold the newer ones. They come as pushes, or with the next version.
        records.erase(records.upper_bound(record.lastMsgId), records.end());
        received += static_cast<int>(records.size());
        fetched.pages.push_back(std::move(records));
        if (page->end) {
            before = 1;
            break;
        }
    }
    fetched.fetched = true;
    fetched.unbrokenFrom = before;
    return fetched;
}

/// Sets the marks that a push of each unread message would have set.
void markUnreadMessages(TqChatInfo& chat) {
    const int64_t oldest = oldestUnreadId(chat.chatId, chat.forceMarkUnread ? 0 : chat.unreadCount);
    const auto unread = [&] { return countableIn(chat.chatId).append(" and msgId>=?", oldest); };
    if (chat.hasAt)
        messageTable().UpdateAtMeUnreadWhere({"chatId=? and atMe=1", chat.chatId}, KVNDB::AtMeUnread{false});
    chat.hasAt = oldest > 0 && firstMessage(unread().append(" and atMe=1"));
    chat.hasToBeDelivered = oldest > 0 && firstMessage(unread().append(" and isToBeArriveMsg=1"));
    if (chat.hasAt)
        messageTable().UpdateAtMeUnreadWhere(unread().append(" and atMe=1"), KVNDB::AtMeUnread{true});
}

/// The fetched pages in the order of their fetching, and the chat's newest message when the list brought it instead.
DecodedRecords decodeNewMessages(const ChatAddress& chat, const ChatRecord& record, const NewMessages& fetched) {
    DecodedRecords decoded;
    for (const Envelopes& page : fetched.pages)
        decodeFetchedInto(chat, page, decoded);
    if (const auto last = record.newMsgCount > 0 ? std::nullopt : Lorq::unpack<SingleMsgRecord>(record.lastMsg))
        decodeFetchedInto(chat, HandleSingleMessageToMap({*last}), decoded);
    return decoded;
}

/// A chat's new messages, decoded, on their way into the file with its row.
struct Merge {
    ChatAddress address;
    const ChatRecord& record;
    const NewMessages& fetched;
    DecodedRecords decoded;
    /// A row that is not there yet needs the server, which no transaction waits for: it is made after the commit.
    bool rowKnown = false;
    bool stored = false;
};

bool showNewest(const Merge& merge) {
    return CIMMessageBiz::editChat(merge.address.chatId, [&](TqChatInfo& chat) {
               showNewestMessage(chat);
               markUnreadMessages(chat);
               chat.lastMsgId = std::max(chat.lastMsgId, merge.record.lastMsgId);
               return true;
           }) != nullptr;
}

void storeMerge(Merge& merge) {
    merge.stored = storeDecoded(merge.address, merge.decoded);
    if (merge.stored && merge.fetched.unbrokenFrom != 0)
        markUnbrokenFrom(merge.address.chatId, merge.fetched.unbrokenFrom);
    merge.rowKnown = chatTable().SelectByChatId(merge.address.chatId) != nullptr;
    merge.stored = merge.stored && (!merge.rowKnown || showNewest(merge));
}

/// Each chat's new messages and its row in the same commit, so that the row never shows a message or a count that
/// the file does not hold. The chats that have come in by then share that commit: on a large catch-up a commit for
/// each chat was most of the time that the page waited for the last of them.
bool mergeMessages(std::span<const ChatRecord> records, std::span<const NewMessages> fetched) {
    bool stored = true;
    std::vector<Merge> merges;
    for (size_t i = 0; i < records.size(); ++i) {
        if (!fetched[i].fetched) {
            stored = false;
            continue;
        }
        const ChatAddress address = addressOf(records[i]);
        merges.push_back({address, records[i], fetched[i], decodeNewMessages(address, records[i], fetched[i])});
    }
    bool committed = false;
    withRows([&] {
        KVNPlatform::Transaction together(messageTable().GetDatabase());
        for (Merge& merge : merges)
            storeMerge(merge);
        committed = together.commit();
    });
    // Without the commit the file holds none of their messages, so no row is made to show them.
    for (const Merge& merge : merges)
        stored &= committed && merge.stored && (merge.rowKnown || showNewest(merge));
    return stored;
}

using NewMessageFetches = FetchesInOrder<NewMessages>;

/// Begins to fetch the listed chats' new messages. What the steps before their storing write does not change what
/// is fetched, so the fetches need not wait for those steps' calls.
void startFetching(const ListedChats& listed, std::optional<NewMessageFetches>& fetches) {
    const auto user = MessageUser::current();
    fetches.emplace(
        listed.records.size(),
        [&listed, user](size_t i) {
            const MessageUser::Pin pin(user);
            return fetchNewMessages(addressOf(listed.records[i]), listed.records[i]);
        },
        kChatsFetchedAtOnce, *CallPool::instance());
}

bool syncChatList(ListedChats& listed, NewMessageFetches& fetches) {
    askMutes(listed);
    // All counts come first, before the slow part gives the user time to read a chat.
    bool complete =
        std::ranges::all_of(listed.records, [&](const auto& record) { return mergeSettings(record, listed); });
    MessageEvent::raise(MessageEvent::kListChanged, nlohmann::json::object());
    const auto user = MessageUser::current();
    fetches.takeInBatches(kChatsStoredAtOnce, [&](size_t first, std::span<const NewMessages> fetched) {
        complete &= mergeMessages(std::span(listed.records).subspan(first, fetched.size()), fetched);
        return user->isSignedIn();
    });
    return complete && storeVersion(TQ_USER_KEY_LAST_CHAT_VERSION, listed.version);
}

bool storeUnreadSingleMessages(Envelopes& unread, CountedUpTo& counted) {
    std::vector<int64_t> ids;
    std::ranges::transform(unread, std::back_inserter(ids), [](const auto& entry) { return entry.first; });
    // After a long time away these are thousands: a query for many of them at once, not one for each.
    const auto stored = storedSingleMessages(ids);
    bool complete = true;
    for (auto& [id, record] : unread) {
        const ChatAddress chat = ChatAddress::of(0, record.fromId);
        if (id > counted[chat.chatId]) {
            record.isFetched = false;
            receiveRecord(record);
        } else if (!stored.contains({chat.chatId, id})) {
            complete &= storeFetched(chat, {{id, record}});
        }
    }
    return complete;
}

Write askUnreadSingleMessages(CountedUpTo& counted) {
    OfflineMsgClient::Page records;
    if (const int code = OfflineMsgClient::get()->getSingleUnreadMsg(records); code != 0) {
        LOG_ERROR("OfflineMsgClient::get()->getSingleUnreadMsg error. ret = {}", code);
        return nullptr;
    }
    return [unread = HandleSingleMessageToMap(records), &counted]() mutable {
        return storeUnreadSingleMessages(unread, counted);
    };
}

bool storeMutes(const std::vector<std::string>& peers, const std::vector<int64_t>& groups) {
    // Two empty lists are also what a server answers that cannot find the user's settings for a moment, and taking
    // them at their word would unmute every chat at once. So the last mute lifted on another device while this one was
    // away stays here, where the user sees it and can lift it again.
    if (peers.empty() && groups.empty())
        return true;
    std::vector<BatchMuteChat> changedChats;
    std::vector<BatchMuteGroup> changedGroups;
    for (const auto& chat : chatTable().SelectWhere({})) {
        const bool isMute = (chat->isGroupChat ? std::ranges::count(groups, chat->groupId)
                                               : std::ranges::count(peers, chat->chatWithId)) > 0;
        if (isMute == chat->isMute || CIMMessageBiz::IsSpecialChatId(chat->chatId))
            continue;
        changedChats.push_back({chat->chatId, isMute});
        if (chat->isGroupChat)
            changedGroups.push_back({chat->groupId, isMute});
    }
    CIMMessageBiz& biz = *CIMMessageBiz::instance();
    return biz.BatchUpdateChatMute(changedChats) && biz.BatchUpdateGroupMute(changedGroups);
}

/// The users whom the user has muted, and then the groups: two lists, asked together and written as one, by the
/// write of the second, which needs the first.
using MutedPeers = std::optional<std::vector<std::string>>;

Write askMutedPeers(MutedPeers& muted) {
    std::vector<std::string> peers;
    std::vector<std::string> unused;
    if (const int code = IosTokenClient::get()->getMuteUsersByMe(peers, unused); code != 0) {
        LOG_ERROR("IosTokenClient::get()->getMuteUsersByMe error. ret = {}", code);
        return nullptr;
    }
    return [&muted, peers = std::move(peers)] {
        muted = peers;
        return true;
    };
}

Write askMutedGroups(const MutedPeers& muted) {
    std::vector<int64_t> groups;
    if (const int code = GroupChatClient::get()->getUserGroupMutes(groups); code != 0) {
        LOG_ERROR("GroupChatClient::get()->getUserGroupMutes error. ret = {}", code);
        return nullptr;
    }
    // Without the other list, neither says what is muted.
    return [&muted, groups = std::move(groups)] { return muted && storeMutes(*muted, groups); };
}

/// Whether the groups changed, which the write gives, decides the last step.
Write askGroups(GroupKeeper& groups, bool& changed) {
    return [write = groups.RenewGroupInfos(), &changed] {
        changed = write();
        return true;
    };
}

/// A message file that was replaced for damage holds nothing, so the lists start again from their beginnings.
void forgetVersionsOfAReplacedFile() {
    const std::string userKey = UserPathHelper::instance()->userKey(CIMMessageBiz::GetCurrentUid());
    if (!KVNPlatform::KVNDatabaseManager::GetInstance().takeReplaced(userKey, KVNDB::kMessagesFile))
        return;
    LOG_WARN("[Message] the message file is new; its history is fetched again");
    for (const char* version : kMessageFileVersions)
        storeVersion(version, 0);
}

} // namespace

void synchroniseAfterLogin() {
    // Its writes are made on this thread, each step's after its calls.
    const KVNPlatform::FullDiskWatch watch;
    forgetVersionsOfAReplacedFile();
    GroupKeeper& groups = GroupKeeper::current();
    bool groupsChanged = false;
    bool complete = true;
    bool listSynced = false;
    CountedUpTo counted;
    MutedPeers mutedPeers;
    std::optional<ListedChats> listed;
    std::optional<NewMessageFetches> fetches;
    // The calls of each group are made together at the point where the first of them is due, and not earlier: a
    // push waits on the messaging queue until the synchronisation has ended, but what the user changes on the page
    // meanwhile is written at once, and an answer asked long before its turn could undo that. So each answer is,
    // when written, older only by the writes of those before it.
    const Call beforeTheList[] = {[&] { return askGroups(groups, groupsChanged); },
                                  // Before the chat list, whose unread counts then have the last word.
                                  askDeletions};
    // The unread single messages go alone: on a long catch-up their write takes long, and the mutes asked beside
    // them would wait for it, open to being undone by the user's own.
    const Call afterTheUnread[] = {[&] { return askMutedPeers(mutedPeers); },
                                   [&] { return askMutedGroups(mutedPeers); },
                                   [&] { return completing(groups.GetUserOfflineUnreadData()); },
                                   [&] { return completing(groups.FetchGroupApplyMessageNotify()); }};
    const std::function<void()> steps[] = {
        // The list goes first and is shown at once, from what it says alone. Its rows are written in full in their
        // turn, after the groups and the deletions, as if it had only then arrived; only the fetches of its new
        // messages begin now.
        [&] {
            if (!(listed = fetchChatList()))
                return;
            showListedChats(*listed, counted);
            startFetching(*listed, fetches);
        },
        [&] { complete &= callTogether(beforeTheList); },
        [&] {
            listSynced = listed && syncChatList(*listed, *fetches);
            complete &= listSynced;
        },
        // The ids above the chat list's counts are told apart only with the whole list written.
        [&] {
            const Write unread = listSynced ? askUnreadSingleMessages(counted) : nullptr;
            complete &= unread && unread();
        },
        [&] { complete &= callTogether(afterTheUnread); },
        [&] { groupsChanged ? groups.DropDisabledGroupChats() : void(); },
        [&] {
            MessageEvent::raise(MessageEvent::kSyncFinished, {{"success", complete}});
        }};
    for (const auto& step : steps) {
        if (isSignedIn())
            step();
    }
    // Its versions stayed where they were, so the whole of it is due again.
    if (!complete && watch.foundDiskFull())
        retryWhenThereIsRoom(synchroniseAfterLogin);
    // The unread messages alone arrive as megabytes, freed by now, which would otherwise stay resident until the next
    // periodic return.
    os::returnFreePages();
}
