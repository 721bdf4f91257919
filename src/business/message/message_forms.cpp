// A message as a summary, as a row and as the pages see it.

#include "base/sdk_localization.h"
#include "business/message/message_biz.h"
#include "business/records/message.h"
#include "net/services/chat_records.h"
#include "store/tables/message_table.h"

using namespace KVNS::ContentType;

namespace {

constexpr int kSummaryLength = 100;

constexpr std::pair<int, const char*> kSummaryKeys[] = {
    {kImage, "ls_sdk_imagesummary"},          {kOtherImage, "ls_sdk_imagesummary"},
    {kAudio, "ls_sdk_audiosummary"},          {kVideo, "ls_sdk_videosummary"},
    {kOtherVideo, "ls_sdk_videosummary"},     {kFile, "ls_sdk_filesummary"},
    {kLink, "ls_sdk_namehttpsummary"},        {kCombined, "ls_sdk_combinesummary"},
    {kBulletin, "ls_sdk_groupnoticesummary"}, {kFriendAccepted, "ls_sdk_other_accepted_friend_request"}};

std::string oneLine(const std::string& text) {
    QString line = QString::fromStdString(text).simplified().left(kSummaryLength);
    if (!line.isEmpty() && std::as_const(line).back().isHighSurrogate())
        line.chop(1);
    return line.toStdString();
}

bool containsLink(const std::string& text) {
    return std::ranges::any_of(std::array{"http://", "https://", "www."},
                               [&](const char* start) { return text.find(start) != std::string::npos; });
}

} // namespace

std::string CIMMessageBiz::GetMessageSummary(const TQMessage& message) {
    if (message.msgType == kText)
        return oneLine(message.content);
    for (const auto& [type, key] : kSummaryKeys) {
        if (type == message.msgType)
            return SDKLocalizationHelper::localize(key);
    }
    // The content of a notice is its tip by now.
    return message.msgType > LocalType::kLastOrdinary ? message.content
                                                      : SDKLocalizationHelper::localize("ls_sdk_unknownsummary");
}

KVNDB::TqImMessage CIMMessageBiz::MessageToDbMessage(const TQMessage& message) {
    KVNDB::TqImMessage row = message.toRow();
    row.hasSend = message.msgId > 0;
    if (!row.hasSend)
        row.msgId = message.sequence;
    if (message.msgMainType == KVNS::MsgKind::kNotice)
        row.senderId = GetCurrentUid();
    row.hasUrlInMsg = message.msgType == kLink || (message.msgType == kText && containsLink(message.content));
    return row;
}

TQUIMessage CIMMessageBiz::MessageToUIMessage(const TQMessage& message) {
    TQUIMessage shown(message);
    shown.content = message.content;
    shown.hasAcked = message.readState == KVNS::ReadReceiptBody::Read;
    shown.atUnread = message.atUnread;
    shown.msgId = message.msgId;
    return shown;
}
