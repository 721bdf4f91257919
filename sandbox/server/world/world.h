#pragma once

// All that the stand-in platform knows. It lives in memory, and is reached only under its mutex.

#include "base/clock.h"
#include "net/services/collect.h"
#include "net/services/directory_records.h"
#include "net/services/group_notices.h"

#include <functional>
#include <mutex>

namespace sandbox {

struct Account {
    std::string uid;
    std::string name;
    std::string mobile;
    std::string password;
    std::vector<int64_t> orgIds;
    bool isAdministrator = false;
    /// It answers every single-chat message by itself.
    bool isRobot = false;
    /// The steps of the user guide, "1" to "4", and whether each is done.
    std::map<std::string, bool> guide{{"1", true}, {"2", true}, {"3", false}, {"4", false}};

    std::vector<KVNS::CollectInfo> favourites;
    std::vector<KVNS::ProcessingInfo> processLater;
    std::map<std::string, KVNS::UserAttentionInfo> attention;
    int64_t attentionVersion = 0;
    /// By the tick at which they were made.
    std::map<int64_t, KVNS::DelMsgData> deletions;
    std::vector<KVNS::JoinGroupApplyInfo> applications;
};

struct Organisation {
    /// Adds the member, or replaces the entry of that user in that department, and raises the versions.
    void place(const KVNS::OrgUserInfo& member);
    void remove(int64_t uid, int64_t deptId);
    /// Marks the department, or the root for 0, as changed.
    void touch(int64_t deptId);

    int64_t id = 0;
    std::string name;
    std::string logo;
    int64_t version = 1;
    int32_t rootVersion = 1;
    std::map<int64_t, KVNS::DeptInfo> departments;
    /// By department; 0 is the root.
    std::map<int64_t, std::vector<KVNS::OrgUserInfo>> members;
};

struct Message {
    int64_t id = 0;
    std::string fromId;
    int32_t kind = KVNS::MsgKind::kChat;
    std::string content;
    bool needFeedback = false;
    bool isBida = false;
    int64_t sendTime = 0;
    std::set<std::string> readBy;
    std::set<std::string> hiddenFrom;
};

/// One user's side of a chat.
struct Seat {
    bool hidden = false;
    bool pinned = false;
    bool muted = false;
    int64_t readUpTo = 0;
    int64_t clearedUpTo = 0;
    /// The tick of the last change to the above.
    int64_t changedAt = 0;
};

struct Chat {
    /// The messages that the user can see, newest first, with ids below `before` unless that is 0.
    std::vector<const Message*> visibleTo(const std::string& uid, int64_t before = 0) const;
    /// Hands them to `visit` in that order until it answers false, reading no further than that: a page of a long
    /// history costs its own messages, not the whole chat's.
    void visitVisible(const std::string& uid, int64_t before, const std::function<bool(const Message&)>& visit) const;
    Message* find(int64_t msgId);
    int unreadCount(const std::string& uid) const;
    /// In a single chat, the other one.
    std::string peerOf(const std::string& uid) const;

    /// 0 for a single chat.
    int64_t groupId = 0;
    std::map<std::string, Seat> seats;
    std::map<int64_t, Message> messages;
    /// The message id that each sender's sequence number got.
    std::map<std::pair<std::string, int64_t>, int64_t> sequences;
    std::vector<KVNS::EmojiRecord> reactions;
};

struct Group {
    KVNS::GroupMemberInfo* member(const std::string& uid);

    int64_t id = 0;
    int64_t departmentId = 0;
    std::string token;
    KVNS::GroupRenewInfo settings;
    KVNS::GroupMembers members;
    std::vector<KVNS::GroupAPPInfo> apps;
    bool canPrivateChat = true;
    std::map<std::string, std::string> remarks;
};

class World {
public:
    /// Message ids and versions all come from this one counter, so they are unique and comparable.
    int64_t tick() { return ++ticks_; }
    int64_t lastTick() const { return ticks_; }
    /// Milliseconds since the epoch, as this server sees them.
    int64_t now() const;

    Account* account(const std::string& uid);
    Account* accountByMobile(const std::string& mobile);
    std::string nameOf(const std::string& uid);
    /// A new login token; it stays valid until it is removed from `tokens`.
    std::string issueToken(const std::string& uid);
    Account* accountByToken(const std::string& token);

    /// Made on first use.
    Chat& singleChat(const std::string& uid, const std::string& peerId);
    Chat& groupChat(int64_t groupId);
    /// Gives the message its id and, unless it has one, its time, and shows the chat to everybody in it.
    const Message& store(Chat& chat, Message message);

    /// The owner is the first member.
    Group& createGroup(const std::string& name, const std::vector<std::string>& uids);
    void join(Group& group, const std::string& uid, int role = -1);
    void leave(Group& group, const std::string& uid);

    std::recursive_mutex mutex;
    std::map<std::string, Account> accounts;
    /// The uid that each token logs in.
    std::map<std::string, std::string> tokens;
    std::map<int64_t, Organisation> organisations;
    std::map<int64_t, Group> groups;
    int64_t groupsChangedAt = 0;
    std::map<std::string, Chat> chats;
    /// How far this server's clock is ahead of the machine's.
    int64_t clockSkewMs = 0;

private:
    // Starts above every id and version that a client has kept from an earlier run.
    int64_t ticks_ = nowMicros();
};

} // namespace sandbox
