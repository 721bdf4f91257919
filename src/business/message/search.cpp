// Finding chats by their names and by what was written in them.

#include "base/sdk_localization.h"
#include "business/message/message_biz.h"
#include "business/message/message_store.h"
#include "business/records/chat.h"
#include "business/records/search_chat.h"
#include "net/services/chat_records.h"

using namespace KVNS::ContentType;
using KVNDB::Where;

namespace {

/// Their content is no text that a user would look for.
constexpr int kUnsearchableTypes[] = {kImage, kOtherImage, kAudio, kVideo, kOtherVideo};

/// Keeps `count` items from `first` on, and converts only those.
template <class Item, class Convert>
auto cut(const std::vector<Item>& all, int64_t first, int64_t count, Convert convert) {
    ListPage<std::invoke_result_t<Convert, const Item&>> page{.total = static_cast<int>(all.size())};
    const int64_t end = std::min<int64_t>(first + std::max<int64_t>(count, 0), page.total);
    for (int64_t index = first; index < end; ++index)
        page.items.push_back(convert(all[index]));
    page.hasMore = end < page.total;
    return page;
}

template <class Item, class Convert>
auto cutPage(const std::vector<Item>& all, int pageIndex, int pageSize, Convert convert) {
    if (pageSize <= 0)
        return cut(all, 0, std::ssize(all), convert);
    return cut(all, int64_t{std::max(pageIndex, 0)} * pageSize, pageSize, convert);
}

TQChat shownChat(const CIMMessageBiz::ChatRow& row) {
    return CIMMessageBiz::DBChatInfoToTQChat(*row);
}

KVNDB::Rows<KVNDB::TqChatInfo> chatsNamed(const std::string& keyword, Where where) {
    if (keyword.empty())
        return {};
    return chatTable().SelectWhere(
        where.append(" and chatName like ? escape '\\' order by isTop desc, modifyTopTime desc, lastUpdateTime desc",
                     KVNDB::containing(keyword)));
}

Where& containingNewestFirst(Where& where, const std::string& keyword) {
    return where.append(" and content like ? escape '\\' order by sendTimestamp desc, msgId desc",
                        KVNDB::containing(keyword));
}

/// The matches of each chat, the chat with the newest one first.
std::vector<KVNDB::Rows<KVNDB::TqImMessage>> matchesByChat(const std::string& keyword, Where where) {
    std::vector<KVNDB::Rows<KVNDB::TqImMessage>> chats;
    if (keyword.empty())
        return chats;
    std::map<std::string, size_t> positions;
    where.append(" and isDelete=0 and chatId in (select chatId from tq_chat_info)");
    for (const MessageRow& row : messageTable().SelectWhere(containingNewestFirst(where, keyword))) {
        const auto [position, isFirst] = positions.try_emplace(row->chatId, chats.size());
        if (isFirst)
            chats.emplace_back();
        chats[position->second].push_back(row);
    }
    return chats;
}

TQUISearchChat foundChat(const KVNDB::Rows<KVNDB::TqImMessage>& matches) {
    const auto row = CIMMessageBiz::GetDbChatInfo(matches.front()->chatId);
    TQUISearchChat chat;
    chat.chatId = row->chatId;
    chat.chatName = row->chatName;
    chat.groupType = row->groupType;
    chat.matchedMsgCount = static_cast<int32_t>(matches.size());
    if (const auto group = row->isGroupChat ? groupTable().SelectByGroupId(row->groupId) : nullptr) {
        chat.groupId = row->chatId.substr(1);
        chat.groupAvatarUrl = group->groupAvatarUrl;
        chat.deptId = group->departmentId;
        chat.avatarUser = CIMMessageBiz::GetOtherMemberNames(row->groupId);
    }
    return chat;
}

} // namespace

ListPage<TQChat> CIMMessageBiz::SearchChatsByKeyword(const std::string& keyword, int count) {
    return cut(chatsNamed(keyword, {"isHidden=0"}), 0, count, shownChat);
}

ListPage<TQChat> CIMMessageBiz::SearchSignalChatsByKeyword(const std::string& keyword, int pageIndex, int pageSize) {
    auto rows = chatsNamed(keyword, {"isGroupChat=0 and chatId<>?", kFileAssistantChatId});
    // This one is there before it has ever been used.
    if (!keyword.empty() && SDKLocalizationHelper::localize("ls_sdk_filetransfer").find(keyword) != std::string::npos)
        rows.insert(rows.begin(), GetDbChatInfo(kFileAssistantChatId));
    return cutPage(rows, pageIndex, pageSize, shownChat);
}

ListPage<TQUISearchChat> CIMMessageBiz::SearchContentMessages(const std::string& keyword, int count) {
    const Where searchable{"msgType<=? and msgType not in (?)", LocalType::kLastOrdinary,
                           KVNDB::InList(kUnsearchableTypes)};
    return cut(matchesByChat(keyword, searchable), 0, count, [](const auto& matches) {
        TQUISearchChat chat = foundChat(matches);
        for (const MessageRow& row : matches)
            chat.messageContentList.push_back(row->content);
        return chat;
    });
}

ListPage<TQUISearchChat> CIMMessageBiz::SearchMessagesByKeyword(const std::string& keyword, int pageIndex,
                                                                int pageSize) {
    return cutPage(matchesByChat(keyword, {"msgType=?", kText}), pageIndex, pageSize, [](const auto& matches) {
        TQUISearchChat chat = foundChat(matches);
        chat.messageList.emplace_back(*matches.front());
        return chat;
    });
}

std::vector<TQUIMessage> CIMMessageBiz::SearchChatMessagesByKeyword(const std::string& chatId,
                                                                    const std::string& keyword) {
    Where where = visibleIn(chatId).append(" and msgType=?", kText);
    return keyword.empty() ? std::vector<TQUIMessage>() : selectShown(containingNewestFirst(where, keyword));
}
