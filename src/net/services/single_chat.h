#pragma once

// Single chats, the chat list and the per-peer mutes. A page starts below the given id, or at the newest message for 0.

#include "net/lorq/remote_method.h"
#include "net/services/chat_records.h"

struct SingleChatClient : Lorq::Service<SingleChatClient, "SingleChat"> {
    static constexpr Method<int(const std::string& toUid, int32_t msgType, const Lorq::Bytes& content,
                                bool needFeedback, bool isBida, int64_t& msgId, int64_t& sendTime)>
        sendMsg{"sendMsg", {.always = 4}};
    static constexpr Method<int(const std::vector<KVNS::MsgAckItem>& acks)> ackReadMsg{"ackReadMsg"};
    static constexpr Method<int(const std::string& peerId, int64_t spare)> clearUnreadMsgCount{"clearUnreadMsgCount"};
};

struct OfflineMsgClient : Lorq::Service<OfflineMsgClient, "OfflineMsg"> {
    using Page = std::vector<KVNS::SingleMsgRecord>;
    using Optional = Lorq::Defaulted<int32_t, -1>;

    static constexpr Method<int(int64_t knownVersion, int32_t count, std::vector<KVNS::ChatRecord>& chats,
                                int64_t& version)>
        getChatList{"getChatList"};
    static constexpr Method<int(const std::vector<std::string>& peerIds, std::map<std::string, std::string>& names)>
        getSingleChatName{"getSingleChatName"};
    static constexpr Method<int(const std::string& peerId, int64_t fromMsgId, int32_t count, bool forward,
                                Page& messages, bool& end)>
        getSingleMsg{"getSingleMsg"};
    static constexpr Method<int(const std::string& peerId, int64_t fromMsgId, int32_t spare, Optional contentType,
                                Optional count, Page& messages, bool& end)>
        getSingleMsgByType{"getSingleMsgByType", {.always = 3}};
    static constexpr Method<int(Page& messages)> getSingleUnreadMsg{"getSingleUnreadMsg"};

    static constexpr Method<int(int64_t lastCheckTime, int64_t& checkTime, std::vector<KVNS::DelMsgData>& deletions)>
        checkDelData{"checkDelData"};
    static constexpr Method<int(int64_t groupId, const std::string& chatName, int64_t lastMsgId)> clearGroupMsg{
        "clearGroupMsg"};
    /// Unlike its neighbours, this takes the chat id, with its "u".
    static constexpr Method<int(const std::string& chatId, const std::string& chatName, int64_t lastMsgId)>
        clearSingleMsg{"clearSingleMsg"};
    static constexpr Method<int(int64_t groupId, const std::string& chatName, const std::vector<int64_t>& msgIds)>
        delGroupMsg{"delGroupMsg"};
    static constexpr Method<int(const std::string& peerId, const std::string& chatName,
                                const std::vector<int64_t>& msgIds)>
        delSingleMsg{"delSingleMsg"};

    static constexpr Method<int(int64_t groupId)> delGroupChat{"delGroupChat"};
    static constexpr Method<int(const std::string& peerId)> delSingleChat{"delSingleChat"};
    static constexpr Method<int(int64_t groupId, const std::string& chatName, bool pinned)> setGroupTop{"setGroupTop"};
    static constexpr Method<int(const std::string& peerId, const std::string& chatName, bool pinned)> setSingleTop{
        "setSingleTop"};
};

struct OnlineSrvClient : Lorq::Service<OnlineSrvClient, "OnlineSrv"> {
    /// The message id alone tells the server which chat is meant.
    static constexpr Method<int(int64_t fromMsgId, int32_t count, std::vector<KVNS::SingleMsgRecord>& messages,
                                bool& end)>
        getSingleMsg{"getSingleMsg"};
};

struct IosTokenClient : Lorq::Service<IosTokenClient, "IosToken"> {
    static constexpr Method<int(const std::string& peerId, bool muted, bool rejectFriendLike)> changeUserMuteByMe{
        "changeUserMuteByMe", {.always = 2}};
    static constexpr Method<int(std::vector<std::string>& peerIds, std::vector<std::string>& spare)> getMuteUsersByMe{
        "getMuteUsersByMe", {.required = 1}};
    static constexpr Method<int(const std::string& peerId, bool& muted, bool& spare)> isUserMuteByMe{"isUserMuteByMe",
                                                                                                     {.required = 1}};
};
