#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// TQMessage::msgState.
namespace MsgState {
inline constexpr int kSent = 1;
inline constexpr int kFailed = 2;
inline constexpr int kSending = 4;
/// Pages also mark a failure with this.
inline constexpr int kAborted = -1;
} // namespace MsgState

/// The content types that never travel, beside those of KVNS::ContentType.
namespace LocalType {
/// Every type above this one is a notice or a tip, not something that a member wrote.
inline constexpr int kLastOrdinary = 60;
inline constexpr int kRevoked = 10001;
inline constexpr int kTip = 50000;
} // namespace LocalType

/// Who a group's notices and tips are from.
inline constexpr char kNoticeSender[] = "10000";
inline constexpr char kApplicationsChatId[] = "u250";
inline constexpr char kFileAssistantChatId[] = "u19999";

inline std::string groupChatId(int64_t groupId) {
    return 'g' + std::to_string(groupId);
}

/// Security and secret chats stand on top, store no notices, and leave nothing behind when they end.
constexpr bool isSecretGroupType(int type) {
    return type == 1 || type == 3;
}

/// One stretch of a longer list.
template <class Item>
struct ListPage {
    std::vector<Item> items;
    bool hasMore = false;
    /// The length of the whole list, where the operation says that it counts.
    int total = 0;
};

/// Which messages of a chat a page wants.
struct MessageQuery {
    // Values of `msgType` that are no content type.
    static constexpr int kAnyType = 0;
    static constexpr int kWithLink = 10;
    static constexpr int kPicturesAndVideos = 60000;

    std::string chatId;
    /// Where to start. Not positive: at the newest message or, going forward, the oldest.
    int64_t lastMsgId = -1;
    int count = 15;
    bool forward = false;
    bool includeLastMsg = false;
    int64_t msgType = kAnyType;
    std::string keyword;
    std::vector<std::string> senderIds;
    /// Negative for no limit.
    int64_t startTime = -1;
    int64_t endTime = -1;
    bool ignoreSystemMsg = false;
    bool onlyLocalMsg = false;
    /// Comes back in "chat.messagelist.roamfinish".
    std::string reqId;
};

struct UnreadCountList {
    int processLater = 0;
    int attentionUser = 0;
    int atMe = 0;
    int rocketMessage = 0;
};

struct BatchMuteChat {
    std::string chatId;
    bool isMute = false;
};

struct BatchMuteGroup {
    int64_t groupId = 0;
    bool isMute = false;
};
