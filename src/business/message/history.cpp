// Pages of one chat's messages, from the table and from the server.

#include "base/log.h"
#include "base/task_pool.h"
#include "business/message/message_biz.h"
#include "business/message/message_events.h"
#include "business/message/message_pages.h"
#include "business/message/message_store.h"
#include "business/message/server_messages.h"
#include "net/services/group_chat.h"
#include "net/services/single_chat.h"

using namespace KVNS::ContentType;
using KVNDB::InList;
using KVNDB::Where;
using Messages = CIMMessageBiz::Messages;

namespace {

constexpr int kMediaTypes[] = {kImage, kOtherImage, kVideo, kOtherVideo};
constexpr int kGroupMediaFetched[] = {kImage, kVideo, kOtherVideo};
/// A filter that matches little must not pull in a chat's whole past at one go.
constexpr int kMostPagesInOneRoam = 20;
constexpr int kSmallestRoamPage = 20;

Where filterOf(const MessageQuery& query) {
    Where where = visibleIn(query.chatId);
    if (query.msgType == MessageQuery::kWithLink)
        where.append(" and hasUrlInMsg=1");
    else if (query.msgType == MessageQuery::kPicturesAndVideos)
        where.append(" and msgType in (?)", InList(kMediaTypes));
    else if (query.msgType != MessageQuery::kAnyType)
        where.append(" and msgType=?", query.msgType);
    else
        where.append(" and fromTypeFetch=0");

    if (!query.keyword.empty())
        where.append(" and content like ? escape '\\'", KVNDB::containing(query.keyword));
    if (!query.senderIds.empty())
        where.append(" and fromUid in (?)", InList(query.senderIds));
    if (query.startTime >= 0)
        where.append(" and sendTimestamp>=?", query.startTime);
    if (query.endTime >= 0)
        where.append(" and sendTimestamp<=?", query.endTime);
    if (query.ignoreSystemMsg)
        where.append(" and msgType<=?", LocalType::kLastOrdinary);
    return where;
}

Messages storedPage(const MessageQuery& query) {
    Where where = filterOf(query);
    Messages page = selectPage(walkFrom(where, query.lastMsgId, query.forward, query.includeLastMsg), query.count);
    if (!query.forward)
        std::ranges::reverse(page.items);
    return page;
}

std::optional<ServerPage> fetchOlder(const ChatAddress& chat, int64_t before, int count) {
    // This service knows a chat only by one of its messages.
    if (chat.isGroup || before == 0 || CIMMessageBiz::IsKfChatId(chat.chatId))
        return fetchPage(chat, before, count);
    OfflineMsgClient::Page records;
    bool end = false;
    const int code = OnlineSrvClient::get()->getSingleMsg(before, count, records, end);
    if (code == 0)
        return ServerPage{HandleSingleMessageToMap(records), end};
    LOG_ERROR("OnlineSrvClient::get()->getSingleMsg error. ret = {}, chatId: {}", code, chat.chatId);
    return std::nullopt;
}

/// Lengthens the stored history, from its oldest message on, until it fills the page. True when it is complete.
bool roam(const MessageQuery& query) {
    const ChatAddress chat(query.chatId);
    int64_t before = oldestUnbrokenId(chat.chatId);
    for (int round = 0; round < kMostPagesInOneRoam && std::ssize(storedPage(query).items) < query.count; ++round) {
        const auto page = fetchOlder(chat, before, std::max(query.count, kSmallestRoamPage));
        if (!page || !storeFetched(chat, page->records))
            return false;
        const bool end = page->end || page->records.empty() || (before != 0 && page->records.begin()->first >= before);
        before = end ? 0 : page->records.begin()->first;
        markUnbrokenFrom(chat.chatId, before);
        if (end)
            return true;
    }
    return false;
}

void roamInBackground(const MessageQuery& query) {
    KVNPlatform::KVNTaskPool::instance()->runInThreadPool([user = MessageUser::current(), query] {
        const MessageUser::Pin pin(user);
        const bool complete = roam(query);
        const Messages page = storedPage(query);
        if (user->isSignedIn())
            MessageEvent::raise(MessageEvent::kRoamFinished, {{"reqId", query.reqId},
                                                              {"bEnd", complete && !page.hasMore},
                                                              {"msgList", JSONHelper::toJsonArray(page.items)}});
    });
}

std::optional<ServerPage> fetchOfType(const ChatAddress& chat, int64_t before, int type, int count) {
    bool end = false;
    if (chat.isGroup) {
        GroupChatClient::Page records;
        const int code = GroupChatClient::get()->getMsgByType(chat.groupId, before, 1, type, count, {}, records, end);
        if (code == 0)
            return ServerPage{HandleGroupMessageToMap(chat.groupId, records), end};
        LOG_ERROR("GroupChatClient::get()->getMsgBySubType failed, groupid:{} error: {}", chat.groupId, code);
        return std::nullopt;
    }
    OfflineMsgClient::Page records;
    const int code = OfflineMsgClient::get()->getSingleMsgByType(chat.peerId, before, 1, type, count, records, end);
    if (code == 0)
        return ServerPage{HandleSingleMessageToMap(records), end};
    LOG_ERROR("OfflineMsgClient::get()->getSingleMsgByType error. ret = {}, chatId: {}", code, chat.chatId);
    return std::nullopt;
}

/// True when the server has no older ones.
bool fetchMedia(const ChatAddress& chat, int64_t lastMsgId, int count) {
    const MessageRow start = findMessage(chat.chatId, lastMsgId);
    const int64_t before = lastMsgId > 0 && (!start || start->hasSend) ? lastMsgId : 0;
    bool end = true;
    for (const int type : kGroupMediaFetched) {
        if (!chat.isGroup && type != kImage)
            continue;
        const auto page = fetchOfType(chat, before, type, count);
        end &= page && storeFetched(chat, page->records, true) && page->end;
    }
    return end;
}

} // namespace

Messages CIMMessageBiz::SearchMessagesByCondition(const MessageQuery& query) {
    Messages page = storedPage(query);
    if (page.hasMore || query.onlyLocalMsg || query.forward || query.chatId.empty())
        return page;
    if (std::ssize(page.items) < query.count)
        roamInBackground(query);
    page.hasMore = true;
    return page;
}

Messages CIMMessageBiz::GetMsgListBySubType(const std::string& chatId, int64_t lastMsgId, int count, bool forward) {
    const MessageQuery query{.chatId = chatId,
                             .lastMsgId = lastMsgId,
                             .count = count,
                             .forward = forward,
                             .msgType = MessageQuery::kPicturesAndVideos};
    Messages page = storedPage(query);
    if (forward || count <= 0 || chatId.empty() ||
        (page.hasMore && page.items.front().msgId >= oldestUnbrokenId(chatId)))
        return page;
    const bool end = fetchMedia(ChatAddress(chatId), lastMsgId, count);
    page = storedPage(query);
    page.hasMore |= !end;
    return page;
}

std::vector<TQUIMessage> CIMMessageBiz::GetChatMediaMessages(const std::string& chatId) {
    return selectShown(
        visibleIn(chatId).append(" and (msgType=? or msgType=?) order by msgId asc", kImage, kOtherImage));
}

Messages CIMMessageBiz::GetUnreadAtMeMessageListByChatId(const std::string& chatId, int unreadCount, int count,
                                                         int64_t lastMsgId) {
    const int64_t oldest = oldestUnreadId(chatId, unreadCount);
    Where where = visibleIn(chatId).append(" and atMe=1 and msgId>=?", oldest);
    return oldest > 0 ? selectPage(walkFrom(where, lastMsgId, false), count) : Messages();
}

int64_t CIMMessageBiz::GetMinUnreadMessageIdByChatId(const std::string& chatId, int unreadCount) {
    return oldestUnreadId(chatId, unreadCount);
}
