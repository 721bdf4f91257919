#pragma once

#include "base/serial_queue.h"
#include "base/singleton.h"
#include "business/message/message_types.h"
#include "business/session/login_observer.h"

#include <QObject>

#include <atomic>
#include <map>
#include <memory>

namespace KVNDB {
struct TqChatInfo;
struct TqGroup;
struct TqImMessage;
struct TqOfficialAccount;
} // namespace KVNDB

namespace KVNS {
struct EmojiMessage;
}

class Inbox;
struct JsonEmojiMessage;
struct LocalNoticeMessage;
struct MemberInfo;
struct TQChat;
struct TQMessage;
struct TQUIMessage;
struct TQUISearchChat;

/// The signed-in user's chats and messages. Any thread may call it; an operation that needs the server blocks until
/// that has answered, and is not for use inside withRows() (message_user.h).
///
/// A message that the server has not accepted is stored under its sequence number in place of an id, with `hasSend`
/// off. That provisional id never reaches the server or a chat's `lastMsgId`.
class CIMMessageBiz : public QObject, public KVNS::Singleton<CIMMessageBiz>, public LoginObserver {
    Q_OBJECT

public:
    using ChatRow = std::shared_ptr<KVNDB::TqChatInfo>;
    using Messages = ListPage<TQUIMessage>;
    using AutoDownload = std::function<void(const TQMessage&)>;

    CIMMessageBiz();
    ~CIMMessageBiz() override;

    // The user and the queue: message_biz.cpp

    /// Binds the tables and queues a synchronisation. It may come any number of times.
    void OnLogin(const std::string& uid) override;
    /// Binds the user's tables, unless the session has another user by now. The sign-in calls it as it hands the
    /// login over, which the pages' calls wait for, so that they never find messaging without its tables; the
    /// connection's login comes later.
    [[nodiscard]] bool bindUser(const std::string& uid);
    void OnLogout(const std::string& uid) override;
    /// Empty while nobody is signed in.
    static std::string GetCurrentUid();
    static std::map<std::string, std::string> GetLoginCookies();
    /// Runs the task on the messaging queue, unless the user has left by then.
    void post(std::function<void()> task);
    int64_t GetSeqId();
    /// While notices are suppressed, until the cut-off time if that is not negative, no sigReceivedNewMessage comes.
    void SetUserNotifyStatus(bool suppressed, int64_t cutOffTime);
    /// Raises "chat.message.receivenewmsg" and, unless quiet, sigReceivedNewMessage.
    void NotifyReceiveNewMessage(const TQMessage& message, bool quiet);
    /// It gets each new file message while the setting asks for automatic downloads, on the messaging queue.
    void setAutoDownloadCallback(AutoDownload callback);
    void offerAutoDownload(const TQMessage& message) const;

    // Chat identifiers and names: chat_ids.cpp

    static std::string BuildSingleChatId(const std::string& fromId, const std::string& toId);
    /// True for a group chat. `uid` is set only for a single one.
    static bool ParseChatId(const std::string& chatId, std::string& uid, int64_t& groupId);
    static bool IsOsnChatId(const std::string& id);
    static bool IsKfChatId(const std::string& id);
    static bool IsAppChatId(const std::string& id);
    static bool IsSpecialChatId(const std::string& id);
    static bool IsServiceNumberId(const std::string& id);
    static bool IsNotReservedChat(const std::string& id);
    static bool isKnownFromId(const std::string& id);
    static std::shared_ptr<KVNDB::TqOfficialAccount> GetOfficialAccountOfChat(const std::string& chatId);
    /// The hint unless that is empty. Asks the server about a user who is in no table.
    static std::string GetSingleChatName(const std::string& userId, const std::string& hint = {});
    /// The same without the server or a hint: nothing for a user whom it has not been asked about yet.
    static std::optional<std::string> GetSingleChatNameLocally(const std::string& userId);
    /// Asks the server, in one call, for the names of users who are in no table, for the above to give. True when
    /// it named at least one of them.
    static bool FetchSingleChatNames(const std::vector<std::string>& userIds);
    static std::string GetMemberDisplayName(const std::string& uid, int64_t groupId, int64_t orgId,
                                            int64_t departmentId);

    // Chat rows: chat_rows.cpp

    /// The stored row, or one made in memory, which may ask the server.
    static ChatRow GetDbChatInfo(const std::string& chatId, bool* created = nullptr);
    /// A new row as GetDbChatInfo makes it, but from the tables alone: a single chat takes the name given, if any, and
    /// counts as not muted until IsMutedOnServer() has been asked; a group chat has no avatar members yet.
    static ChatRow MakeChatRowLocally(const std::string& chatId, const std::string& name);
    /// Whether the user has muted the peer of a single chat, as the server says. False when it fails, and for a chat
    /// that has no peer to ask about.
    static bool IsMutedOnServer(const std::string& chatId);
    /// Loads the row as above, and then, inside withRows(), reads it again, edits it and stores it unless the edit
    /// answers false. Gives the edited row; null when the user has left or the row could not be written.
    static ChatRow editChat(const std::string& chatId, const std::function<bool(KVNDB::TqChatInfo&)>& edit);
    /// May ask the server about a group that is not stored.
    static TQChat DBChatInfoToTQChat(const KVNDB::TqChatInfo& row);
    /// The same with the group's row, if any, read by the caller; it never asks the server about the group. The other
    /// members' names, when the caller has read them, spare their queries.
    static TQChat DBChatInfoToTQChat(const KVNDB::TqChatInfo& row, const KVNDB::TqGroup* group,
                                     const std::vector<MemberInfo>* otherMembers = nullptr);
    /// In memory only, and without the server.
    static void UpdateChatLastMessage(KVNDB::TqChatInfo& row, const TQMessage& message, bool force);

    // What a group leaves in its chat: group_chat_rows.cpp

    TQChat RefreshGroupChatByNotice(const LocalNoticeMessage& notice);
    void DeliverGroupNoticeMessage(const TQChat& chat, int64_t msgId, int contentType, const std::string& detail,
                                   bool notify, bool store);
    /// Tells the user, in the chat, that they are no longer in the group.
    void InsertGroupStateTip(int64_t groupId);
    /// The members stay.
    static void RemoveGroupLocalData(int64_t groupId, bool keepMessages);
    /// The creator and four others. May ask the server for the creator's name.
    static std::vector<MemberInfo> GetOtherMemberNames(int64_t groupId);
    /// The same for each of these stored groups, in a few queries and without the server: a creator whom it has not
    /// been asked about yet goes without a name and into `unnamed`, for FetchSingleChatNames().
    static std::map<int64_t, std::vector<MemberInfo>>
    GetOtherMemberNames(const std::vector<const KVNDB::TqGroup*>& groups, std::vector<std::string>& unnamed);
    static std::string BuildGroupAvatarMembers(int64_t groupId);
    static std::string SerializeAvatarMembers(const std::vector<MemberInfo>& members);
    static std::vector<MemberInfo> ParseAvatarMembers(const std::string& text);

    // The chat list and its settings: chat_list.cpp. The rows are written whatever the server has answered.

    std::vector<TQChat> GetSessionList();
    TQChat GetChatByChatId(const std::string& chatId);
    std::string GetCurrentTargetByChatId(const std::string& chatId);
    bool MarkChatAsHiddenWithChatId(const std::string& chatId);
    bool HideChatInDB(const std::string& chatId, bool deleteRow, bool isHidden);
    /// These two are true only when the server has agreed.
    bool SetChatToTop(const std::string& chatId, bool top, bool localOnly);
    bool SetChatMute(const std::string& chatId, bool mute, bool localOnly);
    bool SetChatShowWatermark(const std::string& chatId, bool show);
    bool MarkChatUnreadCount(const std::string& chatId, int count, bool localOnly = false);
    bool SaveChatDraft(const std::string& chatId, const std::string& draft);
    bool BatchUpdateChatMute(const std::vector<BatchMuteChat>& chats);
    bool BatchUpdateGroupMute(const std::vector<BatchMuteGroup>& groups);

    // A message's forms: message_forms.cpp

    static std::string GetMessageSummary(const TQMessage& message);
    static KVNDB::TqImMessage MessageToDbMessage(const TQMessage& message);
    static TQUIMessage MessageToUIMessage(const TQMessage& message);

    // send.cpp

    /// The remote call's code. On 0 the message has its id, its time and the sender's name.
    [[nodiscard]] int SendMessage(TQMessage& message);
    /// Stores a message that is to be sent later, under its sequence number, or under a new one that it writes into the
    /// record.
    [[nodiscard]] bool SaveMessage(TQMessage& message);

    // read_marks.cpp

    bool SendReadAck(int64_t msgId, const std::string& chatId);
    bool SetAudioRead(const std::string& chatId, int64_t msgId);
    bool MarkSysMessageReadStatus(int64_t msgId, bool isRead);
    /// For one of the user's own: `state` is a ReadReceiptBody::Status, `count` the members yet to read it or -1.
    void UpdateMessageReadState(int64_t msgId, bool isGroupMsg, int state, int count);

    // removal.cpp. Nothing changes here unless the server agrees.

    /// By id or by the user's own sequence number.
    bool DeleteMessage(int64_t msgId, const std::string& chatId);
    bool DeleteMessageBatch(const std::vector<int64_t>& msgIds, const std::string& chatId);
    bool ClearChatMessages(const std::string& chatId);
    bool RevokeMessage(const std::vector<int64_t>& msgIds, bool isAll, const std::string& chatId);

    // reactions.cpp

    [[nodiscard]] int SendReplyEmojiMessage(int64_t groupId, const KVNS::EmojiMessage& reaction, int64_t& msgId,
                                            int64_t& sendTime);
    /// The newest `count` that stand, oldest first; all of them unless `count` is positive.
    std::vector<JsonEmojiMessage> GetReplyEmojiMsgList(const std::string& chatId, int count);

    // history.cpp. A page of a chat is in ascending order of ids, whichever way it was reached.

    /// When the table runs out going back, and the query allows it, the page is fetched and comes again, complete,
    /// as "chat.messagelist.roamfinish".
    Messages SearchMessagesByCondition(const MessageQuery& query);
    /// The chat's pictures; it waits for the server where the table may lack some.
    Messages GetMsgListBySubType(const std::string& chatId, int64_t lastMsgId, int count, bool forward);
    std::vector<TQUIMessage> GetChatMediaMessages(const std::string& chatId);
    /// Newest first, and below `lastMsgId` if that is positive.
    Messages GetUnreadAtMeMessageListByChatId(const std::string& chatId, int unreadCount, int count, int64_t lastMsgId);
    /// 0 when there is none.
    int64_t GetMinUnreadMessageIdByChatId(const std::string& chatId, int unreadCount);

    // Lists that cut across chats: message_lists.cpp. Newest first, unless forward.

    /// By send time, and after `lastMsgId` in that order if it is positive.
    Messages GetAtMeMessageList(int count, int64_t lastMsgId, bool forward);
    Messages GetAttentionMessageList(int count, int64_t lastMsgId, bool forward);
    Messages GetRocketMessageList(int count, int64_t lastMsgId, bool forward, bool sentByMe);
    UnreadCountList GetUnreadCountList();

    // favourites.cpp

    bool AddCollect(const std::vector<std::string>& msgIds, const std::string& chatId, std::string& uniqueId);
    bool DeleteCollect(const std::vector<std::string>& itemIds);
    /// Type 0 stands for all.
    bool GetCollectionList(int type, std::string& pageJson);
    bool AddProcessLater(int64_t msgId, const std::string& content);
    bool DeleteProcessLater(const std::vector<int64_t>& msgIds);
    std::vector<TQUIMessage> GetProcessLaterList(int& code);

    // search.cpp. The first page has the index 0, and a size that is not positive puts everything on it.

    ListPage<TQChat> SearchChatsByKeyword(const std::string& keyword, int count);
    ListPage<TQUISearchChat> SearchContentMessages(const std::string& keyword, int count);
    /// These two count the total.
    ListPage<TQUISearchChat> SearchMessagesByKeyword(const std::string& keyword, int pageIndex, int pageSize);
    ListPage<TQChat> SearchSignalChatsByKeyword(const std::string& keyword, int pageIndex, int pageSize);
    std::vector<TQUIMessage> SearchChatMessagesByKeyword(const std::string& chatId, const std::string& keyword);

    // attachments.cpp

    bool LinkRecognition(const std::string& url, int64_t msgId, std::map<std::string, std::string>& card);
    /// On the GUI thread. The keys are those of the file cache, the best first.
    void CopyImageToClipboard(int64_t msgId, bool isGroupMsg, const std::vector<QString>& cacheKeys);

signals:
    // From worker threads.
    void sigReceivedNewMessage(const QString& json);
    void sigMessageRevoked(qint64 msgId, const QString& url);

private:
    ZRPlatform::ZRSerialQueue queue_{"immessage_main"};
    const std::unique_ptr<Inbox> inbox_;
    std::atomic<uint32_t> sequenceCounter_;
    /// Held while the user changes.
    std::mutex loginMutex_;
    mutable std::mutex callbackMutex_;
    AutoDownload autoDownload_;
};
