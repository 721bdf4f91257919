// The sandbox shares the client's records, so no round trip can show a mistake in them. Here each layout is written
// down a second time, a letter for each field: integer, bool, string, list, record.

#include "net/services/collect.h"
#include "net/services/directory.h"
#include "net/services/file_services.h"
#include "net/services/group_chat.h"
#include "net/services/group_notices.h"
#include "net/services/login.h"
#include "net/services/single_chat.h"
#include "tests/support/test.h"

using namespace KVNS;
using namespace std::string_literals;

namespace {

/// The bytes of a record with those fields. A nested record is given; other values are 7, true, "x" and no elements.
std::string recordOf(std::string_view letters, const std::string& nested) {
    const std::map<char, std::string> fields{
        {'i', "\x02\x07"}, {'b', "\x01\x01"}, {'s', "\x03\x01x"}, {'l', "\x04\x06\x00"s}, {'r', '\x06' + nested}};
    std::string bytes(1, static_cast<char>(letters.size()));
    for (const char letter : letters)
        bytes += fields.at(letter);
    return bytes;
}

struct Layout {
    const char* name;
    /// Reads an answer that is one list of these records.
    int (*read)(const std::string& answer, size_t& count);
    size_t knownFields;
    std::string required;
    std::string optional;
    std::string nested = "\x00"s;
};

template <class Record>
int readList(const std::string& answer, size_t& count) {
    std::vector<Record> list;
    const int code = Lorq::RemoteMethod<"Any", int(std::vector<Record>&)>{"any"}.readAnswer(answer, list);
    count = list.size();
    return code;
}

#define RECORD(Type) #Type, readList < Type>, std::tuple_size_v < decltype(Type::kFields)>

const Layout kLayouts[] = {
    {RECORD(GroupRenewInfo), "si", "sbsbbbbbiiibbsbi"},
    {RECORD(GroupBaseInfo), "isssssiiisli", "biiiisbbbbbbibblbi"},
    {RECORD(GroupMemberInfo), "ss", "bsbbisb"},
    {RECORD(JoinGroupApplyInfo), "iiisssssii", "ssiiis"},
    {RECORD(GroupAPPInfo), "iss", "s"},
    {RECORD(GroupMsgInfo), "isisibi", "b"},
    {RECORD(GroupUnreadInfo), "iii", "si"},
    {RECORD(EmojiRecord), "ssiii", "ibisr"},
    {RECORD(ChatMsgBody), "iis", "sssssis"},
    {RECORD(ReadReceiptBody), "ii", "si"},
    {RECORD(FileNoticeBody), "ssssi", ""},
    {RECORD(RevokeMsgBody), "", "isissislb"},
    {RECORD(ChatOptionBody), "ii", "iss"},
    {RECORD(SingleMsgRecord), "isisib", "bb"},
    {RECORD(EmojiMessage), "iiis", "bisr"},
    {RECORD(EmojiText), "", "iss"},
    {RECORD(ChatRecord), "iiiiis", "issiiii"},
    {RECORD(DelMsgData), "l", "issb"},
    {RECORD(OrgUserInfo), "iiissssbssssssssb", "ssssssssibiss"},
    {RECORD(DeptInfo), "issiisi", "isi"},
    {RECORD(OrgBaseInfo), "issss", "ibssi"},
    {RECORD(OrgInfo), "issssll", "iibssbi"},
    {RECORD(OrgConfigInfo), "i", "bslii"},
    {RECORD(DeptUsers), "iil", ""},
    {RECORD(OrgLogoResult), "bsi", ""},
    {RECORD(ReadyUploadResult), "iissss", "isb"},
    {RECORD(CloudDirInfo), "iisi", "ssbb"},
    {RECORD(CloudFileInfo), "iisssii", "ssisb"},
    {RECORD(CollectInfo), "sssiis", "i"},
    {RECORD(ProcessingInfo), "iis", ""},
    {RECORD(UserAttentionInfo), "ss", "br"},
    {RECORD(RemindSetting), "", "bbl"},
    {RECORD(OrgSearchResult), "isll", ""},
    {RECORD(OrgUserHit), "isss", ""},
    {RECORD(IdNamePair), "is", ""},
    {RECORD(LoginStruct), "ssilibsbsl", "islbsbl"},
    {RECORD(IdValuePair), "ii", ""},

    {RECORD(CreateGroupMsg), "sssl", "bsis"},
    {RECORD(ModifyGroupNameMsg), "sss", ""},
    {RECORD(ModifyGroupAvatarMsg), "sss", ""},
    {RECORD(ModifyGroupInfoStrMsg), "sss", ""},
    {RECORD(AddGroupMemberMsg), "ssls", "bsblisiiss"},
    {RECORD(KickoutMemberMsg), "ssss", ""},
    {RECORD(OptGroupMsg), "ssss", ""},
    {RECORD(AddGroupBulletinManagerMsg), "ssss", ""},
    {RECORD(QuitGroupMsg), "ss", ""},
    {RECORD(ModifyMemberNickMsg), "ss", ""},
    {RECORD(DestroyGroupMsg), "ss", "b"},
    {RECORD(UnactivatedMemberMsg), "li", ""},
    {RECORD(GroupMemberMsg), "l", ""},
    {RECORD(ModifyGroupInfoBoolMsg), "ssb", ""},
    {RECORD(JoinGroupMsg), "ssss", "i"},
    {RECORD(ModifyGroupInfoMsg), "ssr", "", recordOf("si", {})},
    {RECORD(OptBatchGroupMsg), "ssl", ""},
    {RECORD(ModifyGroupTypeMsg), "iisss", ""},
    {RECORD(GroupStickMsgRecord), "iissr", "", recordOf("iis", {})},
    {RECORD(GroupStickCancelMsg), "issi", ""},
    {RECORD(GroupAdminOptMsg), "issl", ""},
    {RECORD(ModifyMembersName), "ssl", ""},
    {RECORD(GroupTeacherSubject), "ss", ""},
    {RECORD(BatchModSubjectMsg), "ssl", ""},
};

TEST(Records, ReadInsideListsWithFewerOrMoreFieldsButNotTooFew) {
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        const std::string all = layout.required + layout.optional;
        EXPECT_EQ(layout.knownFields, all.size());

        // Code 0, one result, a list of two records.
        const std::string head = "\x00\x01\x04\x06\x02"s;
        const std::string least = recordOf(layout.required, layout.nested);
        size_t count = 0;
        // NOLINTNEXTLINE(performance-inefficient-string-concatenation): one answer a case, written as its parts
        EXPECT_EQ(layout.read(head + recordOf(all + "sli", layout.nested) + least, count), 0);
        EXPECT_EQ(count, 2u);
        if (layout.required.empty())
            continue;
        const std::string tooFew = recordOf(layout.required.substr(0, layout.required.size() - 1), layout.nested);
        // NOLINTNEXTLINE(performance-inefficient-string-concatenation): as above
        EXPECT_EQ(layout.read(head + least + tooFew, count), Lorq::kBadAnswer);
        EXPECT_EQ(count, 1u);
    }
}

template <class Record>
Record withOnly(std::string_view letters) {
    return Lorq::unpack<Record>(recordOf(letters, {})).value();
}

TEST(Records, AbsentFieldsKeepTheirUnusualDefaults) {
    EXPECT_EQ(withOnly<GroupMemberInfo>("ss").role, -1);
    EXPECT_EQ(withOnly<JoinGroupMsg>("ssss").role, 0);
    EXPECT_EQ(withOnly<ReadReceiptBody>("ii").count, -1);
    EXPECT_EQ(withOnly<LoginStruct>("ssilibsbsl").mobileType, 1);

    const auto emoji = withOnly<EmojiMessage>("iiis");
    EXPECT_TRUE(emoji.bAdd);
    EXPECT_EQ(emoji.emojiText.id, -1);
    const auto added = withOnly<AddGroupMemberMsg>("ssls");
    EXPECT_EQ(std::tuple(added.type, added.orgId, added.departmentId), std::tuple(-1, -1, -1));
    // This one ends before its nested record's field count.
    const RemindSetting remind = withOnly<UserAttentionInfo>("ssbr").remindSetting;
    EXPECT_TRUE(remind.fullScreenRemind && remind.isSmsRemind);
}

/// The field count of a request whose arguments are all at their defaults; -1 for an empty request.
template <Lorq::ServiceName kService, class... Parameters>
int shortest(const Lorq::RemoteMethod<kService, int(Parameters...)>& method) {
    std::tuple<std::remove_cvref_t<Parameters>...> values;
    const std::string payload = std::apply([&](auto&... all) { return method.request(all...); }, values).payload;
    return payload.empty() ? -1 : payload[0];
}

TEST(Requests, DropOnlyTheTrailingDefaultsThatTheServerCanDoWithout) {
    EXPECT_EQ(shortest(GroupChatClient::createGroup), 2);
    EXPECT_EQ(shortest(GroupChatClient::addMembers), 2);
    EXPECT_EQ(shortest(GroupChatClient::getJoinedGroups), 1);
    EXPECT_EQ(shortest(GroupChatClient::getGroupBaseInfo), 3);
    EXPECT_EQ(shortest(GroupChatClient::getGroupInfo), 2);
    EXPECT_EQ(shortest(GroupChatClient::getGroupMsg), 6);
    EXPECT_EQ(shortest(GroupChatClient::getMsgByDesc), 3);
    EXPECT_EQ(shortest(GroupChatClient::getMsgByType), 3);
    EXPECT_EQ(shortest(GroupChatClient::clearGroupUnreadMsgCount), 1);
    EXPECT_EQ(shortest(SingleChatClient::clearUnreadMsgCount), 2);
    EXPECT_EQ(shortest(OfflineMsgClient::getSingleMsgByType), 3);
    EXPECT_EQ(shortest(OfflineMsgClient::getSingleUnreadMsg), -1);
    EXPECT_EQ(shortest(IosTokenClient::changeUserMuteByMe), 2);
    EXPECT_EQ(shortest(CloudDiskClient::addOrgDir), 5);
    EXPECT_EQ(shortest(CloudDiskClient::uploadOrgEnd), 5);
    EXPECT_EQ(shortest(CloudDiskClient::getOtherUserDownUrl), 3);
    EXPECT_EQ(shortest(FileOptCenterClient::readyUpload), 1);
    EXPECT_EQ(shortest(FileOptCenterClient::getCopyDownUrl), 0);

    std::string url;
    EXPECT_EQ(CloudDiskClient::getSelfDownUrl.request(5, 2, url).payload, "\x01\x02\x05");
    EXPECT_EQ(CloudDiskClient::getSelfDownUrl.request(5, 0, url).payload, "\x02\x02\x05\x02\x00"s);
    EXPECT_EQ(Lorq::pack(RevokeMsgBody()), "\x01\x02\x00"s);
    EXPECT_EQ(Lorq::pack(UserAttentionInfo()), "\x04\x03\x00\x03\x00\x01\x00\x06\x00"s);
}

TEST(Answers, MayEndAfterTheCodeOnlyForSomeMethods) {
    std::vector<std::string> uids;
    std::vector<int64_t> ids;
    EXPECT_EQ(GroupChatClient::addMembers.readAnswer("\x00"s, 1, {}, {}, uids), 0);
    EXPECT_EQ(GroupChatClient::ackReadMsg.readAnswer("\x00"s, {}, ids), 0);
    EXPECT_EQ(GroupChatClient::getUserGroupMutes.readAnswer("\x00"s, ids), Lorq::kBadAnswer);
    EXPECT_EQ(GroupChatClient::getUserGroupMutes.readAnswer("\x00\x00"s, ids), 0);

    // Results are read behind a refusal too, and added to what the list holds.
    ids = {1};
    EXPECT_EQ(GroupChatClient::getUserGroupMutes.readAnswer("\x09\x01\x04\x02\x01\x02", ids), 9);
    EXPECT_THAT(ids, testing::ElementsAre(1, 2));
}

/// Sends the notice inside a message's body, and compares what comes out.
template <class Notice>
void checkNotice(std::initializer_list<int> types, const Notice& notice) {
    for (const int type : types) {
        const auto body = Lorq::unpack<ChatMsgBody>(Lorq::pack(ChatMsgBody{0, type, Lorq::pack(notice)}));
        ASSERT_TRUE(body && body->type == type) << type;
        const auto read = Lorq::unpack<Notice>(body->content);
        ASSERT_TRUE(read) << type;
        EXPECT_EQ(Lorq::pack(*read), Lorq::pack(notice)) << type;
    }
}

TEST(Notices, EveryTypeDecodesFromInsideAMessageBody) {
    const GroupMembers members{{"1", "甲"}, {.userId = "2", .userName = "乙", .isLeader = true}};
    checkNotice({61}, CreateGroupMsg{"1", "甲", "群", members, true, "token", 3});
    checkNotice({62}, ModifyGroupNameMsg{"1", "甲", "名"});
    checkNotice({63}, ModifyGroupAvatarMsg{"1", "甲", "url"});
    checkNotice({64}, AddGroupMemberMsg{.userId = "1", .memberList = members, .notactiveList = members, .orgId = 0});
    checkNotice({67}, KickoutMemberMsg{"1", "甲", "2", "乙"});
    checkNotice({68}, QuitGroupMsg{"1", "甲"});
    checkNotice({69}, DestroyGroupMsg{"1", "甲", true});
    checkNotice({70}, UnactivatedMemberMsg{members, 2});
    checkNotice({71}, ModifyGroupInfoStrMsg{"1", "甲", "公告"});
    checkNotice({72, 73}, GroupMemberMsg{members});
    checkNotice({74}, OptGroupMsg{"1", "甲", "2", "乙"});
    checkNotice({75}, ModifyGroupInfoBoolMsg{"1", "甲", true});
    checkNotice({76, 83}, JoinGroupMsg{"1", "甲", "2", "乙", 4});
    checkNotice({77}, ModifyGroupInfoMsg{"1", "甲", {.groupName = "群", .viewHistoryMsg = 1}});
    checkNotice({79, 81, 82, 220, 221}, OptBatchGroupMsg{"1", "甲", members});
    checkNotice({80, 205}, ModifyMemberNickMsg{{"1", "昵称"}});
    checkNotice({87, 208}, ModifyGroupTypeMsg{4, 7001, "组织", "1", "甲"});
    checkNotice({89, 206}, AddGroupBulletinManagerMsg{{"1", "甲", "2", "乙"}});
    checkNotice({105}, FileNoticeBody{"1", "甲", "text", "a.txt", 1});
    checkNotice({200}, GroupStickMsgRecord{5, 6, "1", "甲", {7, 1, "pinned"}});
    checkNotice({201, 202}, GroupStickCancelMsg{5, "1", "甲", 6});
    checkNotice({203, 204}, GroupAdminOptMsg{5, "1", "甲", members});
    checkNotice({209}, ModifyMembersName{"1", "甲", {{{"2", "丙"}}}});
    checkNotice({210}, BatchModSubjectMsg{"1", "甲", {{"2", "语文"}}});
}

} // namespace
