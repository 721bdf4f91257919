#include "business/message/reactions.h"

#include "base/field_list.h"
#include "base/log.h"
#include "business/message/group_keeper.h"
#include "business/message/message_biz.h"
#include "business/message/message_events.h"
#include "business/message/message_tables.h"
#include "business/message/send.h"
#include "business/records/emoji.h"
#include "net/services/group_chat.h"
#include "store/tables/emoji_table.h"

using namespace KVNS;
using KVNDB::TqEmojiExMessage;

namespace {

/// Fetched records have no id of their own.
constexpr int64_t kFetched = 0;

KVNDB::TqEmojiExMessageDao& reactionTable() {
    return *KVNDB::TqEmojiExMessageDao::instance();
}

/// From an EmojiMessage or an EmojiRecord.
template <class Reaction>
TqEmojiExMessage rowOf(const std::string& chatId, const std::string& uid, const Reaction& reaction, bool isAdd,
                       int64_t msgId, int64_t sendTime) {
    const EmojiText& text = reaction.emojiText;
    // The text is nested in the record, and its id is not the row's.
    TqEmojiExMessage row{.chatId = chatId,
                         .uid = uid,
                         .sendTime = sendTime,
                         .msgId = msgId,
                         .isAdd = isAdd,
                         .color = text.color,
                         .content = text.content,
                         .uKey = jsonDump({reaction.emojiType, reaction.gifName, text.id, text.content}),
                         .textId = text.id};
    // The arguments win over a record's own sender, time and flag.
    Fields::copyFields<
        Fields::NotCopied<&TqEmojiExMessage::uid, &TqEmojiExMessage::sendTime, &TqEmojiExMessage::isAdd>>(row,
                                                                                                          reaction);
    return row;
}

/// A withdrawn reaction keeps its row, so that a push of its adding which comes late does not bring it back.
bool store(const TqEmojiExMessage& row) {
    return writeRows([&] {
        for (const auto& known : reactionTable().SelectWhere(
                 {"chatId=? and uid=? and masterId=? and uKey=?", row.chatId, row.uid, row.masterId, row.uKey})) {
            const bool bothHaveIds = row.msgId != kFetched && known->msgId != kFetched;
            if (bothHaveIds ? known->msgId >= row.msgId : known->sendTime > row.sendTime)
                return false;
        }
        return reactionTable().DeleteByKey(row.chatId, row.uid, row.masterId, row.uKey) && reactionTable().Insert(row);
    });
}

/// It goes on from the last record that was fetched: a pushed one says nothing about those missed before it.
void fetchReactions(const ChatAddress& chat) {
    GroupKeeper::current().EnsureGroupInfo(chat.groupId);
    const auto group = groupTable().SelectByGroupId(chat.groupId);
    if (!group)
        return;
    const auto last =
        reactionTable().SelectWhere({"chatId=? and msgId=? order by id desc limit 1", chat.chatId, kFetched});
    std::vector<EmojiRecord> records;
    const int code = GroupChatClient::get()->getEmojiRecord(chat.groupId, group->groupToken,
                                                            last.empty() ? 0 : last.front()->seqId, records);
    if (code != 0)
        return LOG_ERROR("getEmojiRecord failed, chatId = {},  ret = {}", chat.chatId, code);
    for (const EmojiRecord& record : records)
        store(rowOf(chat.chatId, record.uid, record, record.isAdd, kFetched, record.sendTime));
}

} // namespace

void receiveReaction(const ChatAddress& chat, const Envelope& record) {
    const auto reaction = Lorq::unpack<EmojiMessage>(record.content);
    if (!reaction ||
        !store(rowOf(chat.chatId, record.fromId, *reaction, reaction->bAdd, record.msgId, record.sendTime)))
        return;
    JsonEmojiMessage shown(*reaction);
    nlohmann::json data = JSONHelper::toJsonValue(shown);
    data["chatId"] = chat.chatId;
    data["uid"] = record.fromId;
    MessageEvent::raise(MessageEvent::kReaction, data);
}

int CIMMessageBiz::SendReplyEmojiMessage(int64_t groupId, const EmojiMessage& reaction, int64_t& msgId,
                                         int64_t& sendTime) {
    const ChatAddress chat(groupChatId(groupId));
    const SendResult result = sendRecord(chat, MsgKind::kEmoji, Lorq::pack(reaction));
    if (result.code == 0) {
        msgId = result.msgId;
        sendTime = result.sendTime;
        store(rowOf(chat.chatId, GetCurrentUid(), reaction, reaction.bAdd, msgId, sendTime));
    }
    return result.code;
}

std::vector<JsonEmojiMessage> CIMMessageBiz::GetReplyEmojiMsgList(const std::string& chatId, int count) {
    if (const ChatAddress chat(chatId); chat.isGroup)
        fetchReactions(chat);
    std::vector<JsonEmojiMessage> reactions;
    for (const auto& row : reactionTable().SelectWhere(
             {"chatId=? and isAdd=1 order by sendTime desc, id desc limit ?", chatId, count > 0 ? count : -1}))
        reactions.emplace_back(EmojiMessage{row->seqId,
                                            row->type,
                                            row->masterId,
                                            row->userName,
                                            row->isAdd,
                                            row->emojiType,
                                            row->gifName,
                                            {row->textId, row->content, row->color}});
    std::ranges::reverse(reactions);
    return reactions;
}
