#include "sandbox/server/world/generator.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <random>
#include <ranges>

namespace sandbox {
namespace {

constexpr int64_t kIdsPerOrganisation = 1'000'000;
constexpr int kChildrenPerDepartment = 5;

// In a generated account: every chat has a few messages, a minute apart, and the later chats' are older. One chat in
// five has unread messages, as does the longest.
constexpr int kMostMessagesPerChat = 4;
constexpr int kUnreadEvery = 5;
constexpr int kUnreadInLongestChat = 20;
constexpr int64_t kMinuteMs = 60'000;
/// Members besides the employee.
constexpr int kSmallestGroup = 2;
constexpr int kLargestGroup = 40;

struct Syllable {
    const char* character;
    const char* pinyin;
};

constexpr std::array<Syllable, 12> kSurnames{{{"王", "wang"},
                                              {"李", "li"},
                                              {"张", "zhang"},
                                              {"刘", "liu"},
                                              {"陈", "chen"},
                                              {"杨", "yang"},
                                              {"黄", "huang"},
                                              {"赵", "zhao"},
                                              {"吴", "wu"},
                                              {"周", "zhou"},
                                              {"徐", "xu"},
                                              {"孙", "sun"}}};
constexpr std::array<Syllable, 16> kGivenNames{{{"伟", "wei"},
                                                {"芳", "fang"},
                                                {"娜", "na"},
                                                {"敏", "min"},
                                                {"静", "jing"},
                                                {"磊", "lei"},
                                                {"洋", "yang"},
                                                {"勇", "yong"},
                                                {"艳", "yan"},
                                                {"杰", "jie"},
                                                {"涛", "tao"},
                                                {"明", "ming"},
                                                {"超", "chao"},
                                                {"霞", "xia"},
                                                {"平", "ping"},
                                                {"刚", "gang"}}};
constexpr std::array kDepartmentNames{"研发", "产品", "设计", "市场", "销售", "财务", "人事", "客服"};
constexpr std::array kTitles{"工程师", "经理", "专员", "设计师"};

struct Person {
    const char* uid;
    const char* name;
    const char* pinyin;
    const char* initials;
};

constexpr std::array<Person, 5> kPeople{{{kAdministrator, "张伟", "zhangwei", "zw"},
                                         {kEmployee, "李娜", "lina", "ln"},
                                         {kColleague, "王磊", "wanglei", "wl"},
                                         {kLoner, "陈静", "chenjing", "cj"},
                                         {kRobot, "小助手", "xiaozhushou", "xzs"}}};

KVNS::OrgUserInfo generateMember(std::minstd_rand& random, int64_t uid, int64_t deptId) {
    KVNS::OrgUserInfo member{.uid = uid, .deptId = deptId, .sequence = static_cast<int32_t>(uid % kIdsPerOrganisation)};
    for (const Syllable& syllable : {kSurnames[random() % kSurnames.size()], kGivenNames[random() % kGivenNames.size()],
                                     kGivenNames[random() % kGivenNames.size()]}) {
        member.name += syllable.character;
        member.pinyin += syllable.pinyin;
        member.shortPinyin += syllable.pinyin[0];
    }
    member.mobile = fmt::format("139{:08}", uid % 100'000'000);
    member.email = fmt::format("{}@korvane.example", uid);
    member.title = kTitles[random() % kTitles.size()];
    member.departmentIds = std::to_string(deptId);
    member.activated = true;
    return member;
}

/// Everybody in the organisation, by uid.
std::vector<const KVNS::OrgUserInfo*> everybodyIn(const Organisation& organisation) {
    std::vector<const KVNS::OrgUserInfo*> everybody;
    for (const auto& [deptId, members] : organisation.members) {
        for (const KVNS::OrgUserInfo& member : members)
            everybody.push_back(&member);
    }
    std::ranges::sort(everybody, {}, &KVNS::OrgUserInfo::uid);
    return everybody;
}

const std::string& accountFor(World& world, const KVNS::OrgUserInfo& member) {
    const std::string uid = std::to_string(member.uid);
    Account account{uid, member.name, member.mobile, kPassword};
    account.orgIds = {kOrganisation};
    return world.accounts.try_emplace(uid, std::move(account)).first->first;
}

/// A few messages, the last one `age` old, and all read by the employee unless the chat is one of those left unread.
void fillChat(World& world, Chat& chat, int index, int64_t age) {
    const int count = 1 + index % kMostMessagesPerChat;
    for (int message = 0; message < count; ++message) {
        const std::string& speaker = std::next(chat.seats.begin(), message % std::ssize(chat.seats))->first;
        Message sent = textMessage(world, speaker, fmt::format("消息 {}", message + 1));
        sent.sendTime = world.now() - age - (count - 1 - message) * kMinuteMs;
        world.store(chat, std::move(sent));
    }
    Seat& seat = chat.seats.at(kEmployee);
    seat.readUpTo = index % kUnreadEvery == 0 ? chat.messages.begin()->first - 1 : world.lastTick();
}

void say(World& world, Chat& chat, std::initializer_list<std::pair<const char*, const char*>> lines) {
    for (const auto& [speaker, text] : lines)
        world.store(chat, textMessage(world, speaker, text));
}

} // namespace

void addStandardAccounts(World& world) {
    Organisation& organisation = world.organisations[kOrganisation] = {.id = kOrganisation, .name = "沙盒科技"};
    for (const Person& person : kPeople) {
        const std::string uid = person.uid;
        Account& account = world.accounts[uid] = {uid, person.name, "138000" + uid, kPassword};
        account.isAdministrator = uid == kAdministrator;
        account.isRobot = uid == kRobot;
        if (uid == kLoner)
            continue;
        account.orgIds = {kOrganisation};
        organisation.place({.uid = std::stoll(uid),
                            .mobile = account.mobile,
                            .name = person.name,
                            .pinyin = person.pinyin,
                            .shortPinyin = person.initials,
                            .activated = true});
    }
}

void addShowcase(World& world) {
    generateOrganisation(world, kOrganisation, 8, 60);
    for (const char* uid : {kAdministrator, kEmployee, kColleague})
        say(world, world.singleChat(uid, kRobot), {{kRobot, "你好！给我发条消息，我会马上回复。"}});
    say(world, world.singleChat(kAdministrator, kEmployee),
        {{kAdministrator, "新版本的演示准备得怎么样了？"},
         {kEmployee, "差不多了，下午三点可以开始。"},
         {kAdministrator, "好，我来订会议室。"}});

    Group& group = world.createGroup("产品研发组", {kAdministrator, kEmployee, kColleague});
    group.settings.orgId = kOrganisation;
    say(world, world.groupChat(group.id),
        {{kColleague, "登录页的新设计已经提交了。"}, {kAdministrator, "收到，大家今天抽空看一下。"}});
}

Organisation& generateOrganisation(World& world, int64_t orgId, int departmentCount, int memberCount) {
    Organisation& organisation =
        world.organisations.try_emplace(orgId, Organisation{orgId, fmt::format("组织 {}", orgId)}).first->second;
    const int64_t firstId = orgId * kIdsPerOrganisation + 1;
    for (int index = 0; index < departmentCount; ++index) {
        const int64_t parent = index < kChildrenPerDepartment ? 0 : firstId + index / kChildrenPerDepartment - 1;
        const std::string name = fmt::format("{}{}部", kDepartmentNames[index % kDepartmentNames.size()],
                                             index / kDepartmentNames.size() + 1);
        organisation.departments[firstId + index] = {.deptId = firstId + index,
                                                     .deptName = name,
                                                     .parentDeptId = parent,
                                                     .sequence = index,
                                                     .parentIds = std::to_string(parent),
                                                     .version = 1};
    }
    std::minstd_rand random(static_cast<unsigned>(orgId));
    for (int index = 0; index < memberCount; ++index) {
        const int64_t deptId = departmentCount > 0 ? firstId + index % departmentCount : 0;
        organisation.members[deptId].push_back(generateMember(random, firstId + index, deptId));
        organisation.touch(deptId);
    }
    return organisation;
}

void generateHistory(World& world, Chat& chat, int messageCount, int64_t spacingMs) {
    const int64_t now = world.now();
    for (int index = 0; index < messageCount; ++index) {
        const std::string& speaker = std::next(chat.seats.begin(), index % std::ssize(chat.seats))->first;
        Message message = textMessage(world, speaker, fmt::format("message {}", index + 1));
        if (spacingMs > 0)
            message.sendTime = now - (messageCount - 1 - index) * spacingMs;
        world.store(chat, std::move(message));
    }
}

void generateAccount(World& world, const AccountSize& size) {
    const std::vector<const KVNS::OrgUserInfo*> colleagues =
        everybodyIn(generateOrganisation(world, kOrganisation, size.departments, size.colleagues));
    // The standard accounts are in the organisation too, but not among the generated colleagues.
    const auto colleague = [&](int index) -> const std::string& {
        return accountFor(world, *colleagues.at(index % std::ssize(colleagues)));
    };

    Chat& longest = world.singleChat(kEmployee, kAdministrator);
    generateHistory(world, longest, size.longestChat, kMinuteMs);
    const int unread = std::min(kUnreadInLongestChat, size.longestChat);
    longest.seats.at(kEmployee).readUpTo = unread > 0 ? std::prev(longest.messages.end(), unread)->first - 1 : 0;

    // The longest chat is one of the single chats.
    for (int index = 1; index < size.singleChats; ++index)
        fillChat(world, world.singleChat(kEmployee, colleague(index)), index, index * kMinuteMs);
    for (int index = 0; index < size.groups; ++index) {
        std::vector<std::string> members{kEmployee};
        const int others = kSmallestGroup + index % (kLargestGroup - kSmallestGroup + 1);
        for (int member = 0; member < others; ++member)
            members.push_back(colleague(size.singleChats + index * kLargestGroup + member));
        Group& group = world.createGroup(fmt::format("项目组 {}", index + 1), members);
        group.settings.orgId = kOrganisation;
        fillChat(world, world.groupChat(group.id), index, (size.singleChats + index) * kMinuteMs);
    }
}

void generateOfflineMessages(World& world, int messages, int chats) {
    std::vector<std::pair<Chat*, std::string>> receiving;
    for (auto& [chatId, chat] : world.chats) {
        const auto other = std::ranges::find_if(chat.seats, [](const auto& seat) { return seat.first != kEmployee; });
        if (std::ssize(receiving) < chats && chat.seats.contains(kEmployee) && !chat.messages.empty() &&
            other != chat.seats.end())
            receiving.emplace_back(&chat, other->first);
    }
    if (receiving.empty())
        return;
    for (int index = 0; index < messages; ++index) {
        auto& [chat, speaker] = receiving[index % receiving.size()];
        world.store(*chat, textMessage(world, speaker, fmt::format("离线消息 {}", index + 1)));
    }
}

void generateNewcomers(World& world, int departments) {
    Organisation& organisation = world.organisations.at(kOrganisation);
    int64_t uid = 0;
    for (const auto& [deptId, members] : organisation.members) {
        for (const KVNS::OrgUserInfo& member : members)
            uid = std::max(uid, member.uid);
    }
    std::minstd_rand random(static_cast<unsigned>(uid));
    auto department = organisation.departments.rbegin();
    for (int count = 0; count < departments && department != organisation.departments.rend(); ++count, ++department)
        organisation.place(generateMember(random, ++uid, department->first));
}

bool isGeneratedColleague(const Account& account) {
    return account.uid.size() > std::to_string(kIdsPerOrganisation).size();
}

Message textMessage(World& world, const std::string& fromId, const std::string& text) {
    const KVNS::ChatMsgBody body{.seqId = (world.now() / 1000) << 32 | static_cast<uint32_t>(world.tick()),
                                 .type = KVNS::ContentType::kText,
                                 .content = text,
                                 .userName = world.nameOf(fromId)};
    return {.fromId = fromId, .content = Lorq::pack(body), .needFeedback = true};
}

} // namespace sandbox
