#include "sandbox/server/world/world.h"

#include "base/digest.h"
#include "net/lorq/cipher.h"

#include <ranges>

namespace sandbox {
namespace {

template <class Map>
auto* findIn(Map& map, const typename Map::key_type& key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

std::string randomToken() {
    return md5HexStd(Lorq::randomBytes(16));
}

/// Clients count the notices that they show in the chat, except that of added members.
bool countsAsUnread(const Message& message) {
    using namespace KVNS;
    static const std::set<int> uncounted{
        kMembersAdded,   kGroupAvatarChanged,   kMembersUnactivated, kWatermarkChanged, kNickChanged,
        kMessagePinned,  kGroupSettingsChanged, kMessageUnpinned,    kPinRemoved,       kSubjectChanged,
        kMembersRenamed, kSubjectsChanged,      kApplicationsChanged};
    if (message.kind != MsgKind::kNotice)
        return message.kind == MsgKind::kChat;
    const auto body = Lorq::unpack<ChatMsgBody>(message.content);
    return body && !uncounted.contains(body->type);
}

} // namespace

void Organisation::place(const KVNS::OrgUserInfo& member) {
    auto& list = members[member.deptId];
    if (const auto known = std::ranges::find(list, member.uid, &KVNS::OrgUserInfo::uid); known != list.end())
        *known = member;
    else
        list.push_back(member);
    touch(member.deptId);
}

void Organisation::remove(int64_t uid, int64_t deptId) {
    std::erase_if(members[deptId], [&](const KVNS::OrgUserInfo& member) { return member.uid == uid; });
    touch(deptId);
}

void Organisation::touch(int64_t deptId) {
    ++version;
    if (KVNS::DeptInfo* department = findIn(departments, deptId)) {
        ++department->version;
        department->usersCount = std::ssize(members[deptId]);
    } else {
        ++rootVersion;
    }
}

std::vector<const Message*> Chat::visibleTo(const std::string& uid, int64_t before) const {
    std::vector<const Message*> visible;
    visitVisible(uid, before, [&](const Message& message) {
        visible.push_back(&message);
        return true;
    });
    return visible;
}

void Chat::visitVisible(const std::string& uid, int64_t before,
                        const std::function<bool(const Message&)>& visit) const {
    const Seat* seat = findIn(seats, uid);
    if (!seat)
        return;
    for (auto entry = std::make_reverse_iterator(before == 0 ? messages.end() : messages.lower_bound(before));
         entry != messages.rend() && entry->first > seat->clearedUpTo; ++entry) {
        if (!entry->second.hiddenFrom.contains(uid) && !visit(entry->second))
            return;
    }
}

Message* Chat::find(int64_t msgId) {
    return findIn(messages, msgId);
}

int Chat::unreadCount(const std::string& uid) const {
    const int64_t readUpTo = seats.at(uid).readUpTo;
    int unread = 0;
    // Only the newer messages: a long read history costs nothing.
    visitVisible(uid, 0, [&](const Message& message) {
        if (message.id <= readUpTo)
            return false;
        unread += message.fromId != uid && countsAsUnread(message);
        return true;
    });
    return unread;
}

std::string Chat::peerOf(const std::string& uid) const {
    return seats.begin()->first == uid ? seats.rbegin()->first : seats.begin()->first;
}

KVNS::GroupMemberInfo* Group::member(const std::string& uid) {
    const auto found = std::ranges::find(members, uid, &KVNS::GroupMemberInfo::userId);
    return found == members.end() ? nullptr : &*found;
}

int64_t World::now() const {
    return nowMillis() + clockSkewMs;
}

Account* World::account(const std::string& uid) {
    return findIn(accounts, uid);
}

Account* World::accountByMobile(const std::string& mobile) {
    const auto found = std::ranges::find_if(accounts, [&](const auto& entry) { return entry.second.mobile == mobile; });
    return found == accounts.end() ? nullptr : &found->second;
}

std::string World::nameOf(const std::string& uid) {
    const Account* known = account(uid);
    return known ? known->name : std::string();
}

std::string World::issueToken(const std::string& uid) {
    return tokens.emplace(randomToken(), uid).first->first;
}

Account* World::accountByToken(const std::string& token) {
    const std::string* uid = findIn(tokens, token);
    return uid ? account(*uid) : nullptr;
}

Chat& World::singleChat(const std::string& uid, const std::string& peerId) {
    Chat& chat = chats[std::min(uid, peerId) + '|' + std::max(uid, peerId)];
    chat.seats.try_emplace(uid);
    chat.seats.try_emplace(peerId);
    return chat;
}

Chat& World::groupChat(int64_t groupId) {
    Chat& chat = chats['g' + std::to_string(groupId)];
    chat.groupId = groupId;
    return chat;
}

const Message& World::store(Chat& chat, Message message) {
    message.id = tick();
    if (message.sendTime == 0)
        message.sendTime = now();
    for (auto& [uid, seat] : chat.seats) {
        seat.hidden = false;
        seat.changedAt = message.id;
    }
    return chat.messages[message.id] = message;
}

Group& World::createGroup(const std::string& name, const std::vector<std::string>& uids) {
    const int64_t id = tick();
    Group& group = groups[id];
    group.id = id;
    group.token = randomToken();
    group.settings = {.groupName = name, .creatorId = uids.front(), .canSendBida = true, .canUseAt = true};
    for (const std::string& uid : uids)
        join(group, uid);
    return group;
}

void World::join(Group& group, const std::string& uid, int role) {
    group.members.push_back({.userId = uid, .userName = nameOf(uid), .isActivate = true, .role = role});
    group.settings.memberVersion = groupsChangedAt = tick();
    groupChat(group.id).seats[uid] = {.readUpTo = lastTick(), .changedAt = lastTick()};
}

void World::leave(Group& group, const std::string& uid) {
    groupChat(group.id).seats.erase(uid);
    std::erase_if(group.members, [uid](const KVNS::GroupMemberInfo& member) { return member.userId == uid; });
    group.settings.memberVersion = groupsChangedAt = tick();
}

} // namespace sandbox
