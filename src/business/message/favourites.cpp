// The two lists that the server keeps for the user: favourites, and messages to be dealt with later.

#include "base/log.h"
#include "business/message/chat_address.h"
#include "business/message/message_biz.h"
#include "business/message/message_store.h"
#include "net/services/chat_records.h"
#include "net/services/collect.h"

using KVNS::CollectInfo;
using nlohmann::json;

namespace {

constexpr int kWholeList = 10000;
constexpr int kAnyType = 0;
constexpr int kFromGroup = 1;

// An item's id is one of these and the id of its first message.
constexpr char kSingleChatPrefix[] = "1_";
constexpr char kGroupChatPrefix[] = "2_";
constexpr char kCombinedPrefix[] = "3_";

bool accepted(int code, const char* method) {
    if (code != 0)
        LOG_ERROR("CollectClient::get()->{} error. ret = {}", method, code);
    return code == 0;
}

CollectInfo itemOf(const ChatAddress& chat, const std::vector<TQUIMessage>& messages) {
    const TQUIMessage& first = messages.front();
    const std::string groupName = chat.isGroup ? CIMMessageBiz::GetDbChatInfo(chat.chatId)->chatName : std::string();
    CollectInfo item{.sourceId = first.fromUserId, .sourceName = first.fromUserName, .collectTime = serverTimeMs()};
    if (messages.size() == 1) {
        item.cid = (chat.isGroup ? kGroupChatPrefix : kSingleChatPrefix) + first.msgIdText;
        item.type = first.detail.type;
        item.content = JSONHelper::toJsonText(first);
        if (chat.isGroup)
            item.sourceName += '-' + groupName;
        return item;
    }
    // Two selections may start with the same message.
    item.cid = fmt::format("{}{}_{}", kCombinedPrefix, first.msgIdText, item.collectTime);
    item.type = KVNS::ContentType::kCombined;
    item.content = JSONHelper::toJsonArrayText(messages);
    if (chat.isGroup) {
        item.sourceId = std::to_string(chat.groupId);
        item.sourceName = groupName;
        item.sourceKind = kFromGroup;
    }
    return item;
}

/// The stored message where there is one; otherwise what the item itself tells.
TQUIMessage messageOf(const KVNS::ProcessingInfo& item) {
    const json saved = jsonParse(item.content);
    const MessageRow row = firstMessage({"msgId=? and isDelete=0", item.msgId});
    TQUIMessage message = row ? TQUIMessage(*row) : TQUIMessage();
    if (!row) {
        message.msgId = item.msgId;
        message.msgIdText = std::to_string(item.msgId);
        message.chatId = jsonToString(jsonMember(saved, "cid"));
        message.fromUserId = jsonToString(jsonMember(saved, "userId"));
        message.fromUserName = jsonToString(jsonMember(saved, "userName"));
    }
    message.chatName = jsonToString(jsonMember(saved, "groupName"));
    message.content = item.content;
    return message;
}

} // namespace

bool CIMMessageBiz::AddCollect(const std::vector<std::string>& msgIds, const std::string& chatId,
                               std::string& uniqueId) {
    const std::vector<TQUIMessage> messages = selectShown(visibleIn(chatId).append(
        " and hasSend=1 and revoked=0 and msgId in (?) order by msgId", KVNDB::InList(msgIds)));
    if (messages.empty())
        return false;
    const CollectInfo item = itemOf(ChatAddress(chatId), messages);
    if (!accepted(CollectClient::get()->addInfo(item), "addInfo"))
        return false;
    uniqueId = item.cid;
    return true;
}

bool CIMMessageBiz::DeleteCollect(const std::vector<std::string>& itemIds) {
    bool all = true;
    for (const std::string& id : itemIds)
        all &= accepted(CollectClient::get()->delInfo(id), "delInfo");
    return all;
}

bool CIMMessageBiz::GetCollectionList(int type, std::string& pageJson) {
    std::vector<CollectInfo> items;
    bool end = false;
    if (!accepted(CollectClient::get()->getData(0, kWholeList, items, end), "getData"))
        return false;
    LOG_DEBUG("getData ret 0, size {}, bEnd {}", items.size(), end);
    std::erase_if(items, [type](const CollectInfo& item) { return type != kAnyType && item.type != type; });
    std::ranges::stable_sort(items, std::greater(), &CollectInfo::collectTime);

    json list = json::array();
    for (const CollectInfo& item : items)
        list.push_back({{"cid", item.cid},
                        {"collectTime", item.collectTime},
                        {"type", item.type},
                        {"content", item.content},
                        {"sourceId", item.sourceId},
                        {"sourceName", item.sourceName},
                        {"sourceKind", item.sourceKind}});
    pageJson = jsonDump({{"bEnd", end},
                         {"collectionList", list},
                         {"collectTime", items.empty() ? 0 : items.back().collectTime},
                         {"size", items.size()}});
    return true;
}

bool CIMMessageBiz::AddProcessLater(int64_t msgId, const std::string& content) {
    return msgId > 0 && !firstMessage({"msgId=? and hasSend=0", msgId}) &&
           accepted(CollectClient::get()->addProcessingInfo({.msgId = msgId, .content = content}), "addProcessLater");
}

bool CIMMessageBiz::DeleteProcessLater(const std::vector<int64_t>& msgIds) {
    return accepted(CollectClient::get()->deleteProcessingInfo(msgIds), "deleteProcessingInfo");
}

std::vector<TQUIMessage> CIMMessageBiz::GetProcessLaterList(int& code) {
    std::vector<KVNS::ProcessingInfo> items;
    code = CollectClient::get()->getProcessingList(items);
    if (code != 0) {
        LOG_ERROR("GetProcessLaterList error: {}", code);
        return {};
    }
    std::vector<TQUIMessage> messages;
    std::ranges::transform(items, std::back_inserter(messages), messageOf);
    return messages;
}
