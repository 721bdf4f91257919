#include "business/records/chat.h"
#include "business/records/contacts.h"
#include "business/records/directory.h"
#include "business/records/emoji.h"
#include "business/records/file_transfer_item.h"
#include "business/records/group.h"
#include "business/records/group_notices.h"
#include "business/records/search_chat.h"
#include "store/tables/message_table.h"
#include "store/tables/transfer_table.h"
#include "tests/support/test.h"

using namespace JSONHelper;
using namespace KVNDB;
using namespace std::string_literals;

namespace {

/// 2^53 + 1, which a double cannot hold.
constexpr int64_t kBigId = 9007199254740993;

const KVNS::GroupMemberInfo kMember{"7", "李雷", true, "雷", false, true, 2, "数学", true};
const std::string kMemberJson =
    R"({"disable":false,"isActivate":true,"isAdmin":true,"isGag":false,"isLeader":true,"nickName":"雷","role":2,)"
    R"("selected":false,"subject":"数学","userId":"7","userName":"李雷"})";

/// Each of the three ways to write must give the same bytes.
template <class Record>
void expectJson(Record record, const std::string& expected) {
    EXPECT_EQ(record.toJson(false), expected);
    const std::vector<Record> list{record, record};
    EXPECT_EQ(dumpJson(toJsonArray(list)), '[' + expected + ',' + expected + ']');
    EXPECT_EQ(toJsonArrayText(list), '[' + expected + ',' + expected + ']');
}

template <class Record>
Row<Record> rowOf(const Record& record) {
    return std::make_shared<Record>(record);
}

/// "column=value" for each column of the row.
template <class Record>
std::vector<std::string> columnsOf(const Record& row) {
    std::vector<std::string> columns;
    const KVNPlatform::SqlValues values = valuesOf(row);
    for (size_t index = 0; index < values.size(); ++index) {
        std::visit(
            [&]<class Value>(const Value& value) {
                if constexpr (std::is_same_v<Value, std::string>)
                    columns.push_back(std::string(kColumnsOf<Record>[index].name) + '=' + value);
                else if constexpr (std::is_arithmetic_v<Value>)
                    columns.push_back(std::string(kColumnsOf<Record>[index].name) + '=' + std::to_string(value));
            },
            values[index]);
    }
    return columns;
}

std::string keysOf(Json_SerializeBase&& record) {
    std::string keys;
    const nlohmann::json object = toJsonValue(record);
    for (const auto& item : object.items())
        keys += (keys.empty() ? "" : " ") + item.key();
    return keys;
}

} // namespace

TEST(RecordWriting, KeepsTheLastObjectAndWritesEmptyListsAsArrays) {
    TQUIUserMinInfo user;
    user.toJson(true);
    user.name = "韩梅梅";
    EXPECT_EQ(user.toJson(true), "");
    EXPECT_EQ(user.m_json["name"], "韩梅梅");
    EXPECT_EQ(TQMessage().toJson(false), "");
    EXPECT_EQ(dumpJson(toJsonArray(std::vector<TQChat>())), "[]");
    EXPECT_EQ(toJsonArrayText(std::vector<TQChat>()), "[]");
}

TEST(RecordWriting, EscapesTextsAndReplacesInvalidBytes) {
    TQUIUserMinInfo user;
    user.mobile = "a\"b\\";
    user.name = "坏\xff了";
    user.uid = "\n\0"s;
    expectJson(user, R"({"mobile":"a\"b\\","name":"坏�了","uid":"\n\u0000"})");
}

TEST(RecordWriting, Chat) {
    TQChat chat;
    chat.chatName = "项目组";
    chat.groupId = chat.deptId = kBigId;
    chat.hasReply = chat.hasRecall = chat.isTop = true;
    chat.avatarUser = toMemberInfos({kMember});
    chat.deriveShownFields();
    expectJson(chat, R"({"autoFeedback":false,"avatarUser":[)" + kMemberJson +
                         R"(],"chatAvatar":"","chatId":"","chatName":"项目组","chatWithId":"","chatWithName":"",)"
                         R"("deptId":9007199254740993,"disabled":false,"draft":"","forceMarkUnread":false,)"
                         R"("groupAvatarUrl":"","groupId":"9007199254740993","groupRemark":"","groupType":0,)"
                         R"("hasGag":false,"isAssistantChat":false,"isGroupChat":false,"isHidden":false,)"
                         R"("isMute":false,"isSendFailed":false,"isTop":true,"lastMsgId":"0","lastMsgSummary":"",)"
                         R"("lastUpdateTime":"0","modifyTopTime":"","needFeedback":false,"officialChat":false,)"
                         R"("orgId":"","rejectFriendLike":false,"showWatermark":false,"tipType":2,"uid":"",)"
                         R"("unreadMsgCount":0})");
}

TEST(RecordWriting, MessageFromARow) {
    const TqImMessage row{.msgId = kBigId,
                          .sequence = 5,
                          .msgType = 43,
                          .msgMainType = 1,
                          .msgState = 2,
                          .readState = 3,
                          .needFeedback = true,
                          .chatId = "u7",
                          .fromUid = "7",
                          .fromUserName = "李雷",
                          .content = "你好",
                          .attachmentLocalPath = "/a",
                          .extendData = "{}",
                          .sendTimestamp = 1700,
                          .isToBeArriveMsg = true,
                          .unreadUserCount = 4,
                          .senderId = "8",
                          .originMsg = "o"};
    expectJson(
        TQUIMessage(row),
        R"({"chatId":"u7","chatName":"","content":"你好","createTime":"","fromUserId":"7","fromUserName":"李雷",)"
        R"("hasAcked":true,"hasRead":false,"isBida":true,"localPath":"/a","message":{"extdata":"{}",)"
        R"("message":"你好","seqId":"5","type":43,"userName":"李雷"},"msgId":"9007199254740993",)"
        R"("msgReadStatus":false,"msgState":2,"msgType":1,"needFeedBack":true,"nickName":"",)"
        R"("originMessage":"o","sendTime":"1700","senderId":"","unreadCount":4})");

    const TQMessage message(row);
    EXPECT_EQ(TQUIMessage(message.toRow()).toJson(), TQUIMessage(row).toJson());
    const TQUIMessage shown(message);
    EXPECT_EQ(std::tie(shown.senderId, shown.content, shown.detail.message), std::tuple("8", "", "你好"));
}

TEST(RecordWriting, MessageFromWhatMessagingHolds) {
    TQMessage message;
    message.msgId = kBigId;
    message.sequence = 5;
    message.msgType = 43;
    message.msgMainType = 1;
    message.msgState = 2;
    message.readState = 3;
    message.chatId = "u7";
    message.chatName = "项目组";
    message.fromUid = "7";
    message.fromUserName = "李雷";
    message.nickName = "雷";
    message.senderId = "8";
    message.content = "你好";
    message.attachmentLocalPath = "/a";
    message.extendData = "{}";
    message.sendTimestamp = 1700;
    message.unreadUserCount = 4;
    message.originMsg = "o";
    message.atUnread = true;
    // The caller fills the content, the acknowledgement and the two members that the pages do not see.
    const TQUIMessage shown(message);
    expectJson(shown,
               R"({"chatId":"u7","chatName":"项目组","content":"","createTime":"","fromUserId":"7",)"
               R"("fromUserName":"李雷","hasAcked":false,"hasRead":false,"isBida":false,"localPath":"/a",)"
               R"("message":{"extdata":"{}","message":"你好","seqId":"5","type":43,"userName":"李雷"},)"
               R"("msgId":"9007199254740993","msgReadStatus":false,"msgState":2,"msgType":1,"needFeedBack":false,)"
               R"("nickName":"雷","originMessage":"o","sendTime":"1700","senderId":"8","unreadCount":4})");
    EXPECT_EQ(std::tie(shown.atUnread, shown.msgId), std::tuple(false, 0));
}

TEST(RecordWriting, EachFlagOfAMessageReachesItsOwnKey) {
    struct Flag {
        bool TqImMessage::*column;
        /// Null where a message does not hold the flag.
        bool TQMessageFields::*member;
        std::string_view key;
    };
    const Flag flags[] = {{&TqImMessage::needFeedback, &TQMessageFields::needFeedback, "needFeedBack"},
                          {&TqImMessage::isToBeArriveMsg, &TQMessageFields::isToBeArriveMsg, "isBida"},
                          {&TqImMessage::hasRead, &TQMessageFields::hasRead, "hasRead"},
                          {&TqImMessage::msgReadStatus, nullptr, "msgReadStatus"}};
    // One flag at a time, so that a key filled from another flag, or from none, shows.
    for (const Flag& flag : flags) {
        TqImMessage row;
        row.*flag.column = true;
        TQMessage message;
        if (flag.member)
            message.*flag.member = true;
        const std::pair<nlohmann::json, bool> forms[] = {
            {nlohmann::json::parse(TQUIMessage(row).toJson(false)), true},
            {nlohmann::json::parse(TQUIMessage(message).toJson(false)), flag.member != nullptr}};
        for (const auto& [shown, isSet] : forms) {
            for (const Flag& each : flags)
                EXPECT_EQ(shown[std::string(each.key)], isSet && each.key == flag.key)
                    << flag.key << " set, " << each.key << " read";
        }
    }
    TqImMessage mentioned{.msgId = 7, .atUnread = true};
    const TQUIMessage shown(mentioned);
    EXPECT_EQ(std::tie(shown.atUnread, shown.msgId), std::tuple(true, 7));
}

TEST(RecordWriting, MessageKeepsEachColumnThatItHas) {
    const TqImMessage row{.id = 11,
                          .msgId = kBigId,
                          .sequence = 5,
                          .msgType = 43,
                          .msgMainType = 2,
                          .msgState = 3,
                          .readState = 4,
                          .needFeedback = true,
                          .hasRead = true,
                          .chatId = "u7",
                          .fromUid = "7",
                          .fromUserName = "李雷",
                          .toUid = "8",
                          .content = "你好",
                          .attachmentLocalPath = "/a",
                          .videoLocalPath = "/v",
                          .extendData = "{}",
                          .sendTimestamp = 1700,
                          .isGroupMsg = true,
                          .isToBeArriveMsg = true,
                          .hasSend = true,
                          .isDelete = true,
                          .groupId = 12,
                          .unreadUserCount = 6,
                          .msgReadStatus = true,
                          .revoked = true,
                          .encryptMsg = "e",
                          .fromTypeFetch = true,
                          .senderId = "9",
                          .hasUrlInMsg = true,
                          .atMe = true,
                          .atUnread = true,
                          .originMsg = "o"};
    const TQMessage message(row);
    EXPECT_EQ(std::tie(message.msgIdText, message.sequenceText, message.groupIdText),
              std::tuple("9007199254740993", "5", "12"));

    // The message has no row id and none of the flags that only the table keeps.
    std::vector<std::string> expected = columnsOf(row);
    for (const std::string column : {"id", "isDelete", "msgReadStatus", "revoked", "fromTypeFetch"})
        *std::ranges::find(expected, column + '=' + (column == "id" ? "11" : "1")) = column + "=0";
    EXPECT_EQ(columnsOf(message.toRow()), expected);
}

TEST(RecordWriting, Groups) {
    TQGroup group;
    group.groupIdText = "9007199254740993";
    group.departmentId = kBigId;
    group.matchedUsers = {"李雷", "8"};
    expectJson(group,
               R"({"allMemberCount":0,"autoFeedback":false,"avatarUser":[],"backMask":false,"canAtAll":false,)"
               R"("canSendBiDa":false,"canStickMsg":false,"creatorId":"","creatorName":"",)"
               R"("departmentId":9007199254740993,"disabled":false,"groupAvatar":"","groupId":"9007199254740993",)"
               R"("groupName":"","groupNotice":"","groupRemark":"","groupStick":false,"groupToken":"",)"
               R"("isMute":false,"isSecurity":false,"isTopGroup":false,"joinAuth":false,"joinOnlyAdmin":false,)"
               R"("lastUpdateTime":"","matchedUsers":["李雷","8"],"myName":"","myNickName":"","orgId":"","type":0,)"
               R"("viewHistoryMsg":0})");

    TQJoinGroupApplyInfo application;
    application.type = 65535;
    expectJson(application,
               R"({"createTime":"","groupId":"","groupName":"","inviteType":0,"msgReadStatus":false,"name":"",)"
               R"("optName":"","optTime":"","optUid":"","orgId":0,"role":0,"srcName":"","srcUid":"","status":0,)"
               R"("type":65535,"uid":""})");
    expectJson(TQGroupAPPInfo(), R"({"action":"","appName":"","icon":"","type":0})");
}

TEST(RecordWriting, Reaction) {
    expectJson(JsonEmojiMessage({5, 1, kBigId, "李雷", false, 2, "ok.gif", {kBigId, "赞", "#f00"}}),
               R"({"bAdd":false,"emojiText":{"color":"#f00","content":"赞","id":9007199254740993},"emojiType":2,)"
               R"("gifName":"ok.gif","masterId":"9007199254740993","seqId":"5","type":1,"userName":"李雷"})");
}

TEST(RecordWriting, GroupNotices) {
    expectJson(JsonAddGroupMemberMsg(
                   {.userId = "1", .groupName = "项目组", .notactiveList = {kMember}, .departmentId = kBigId}),
               R"({"creatorId":"","departmentId":"9007199254740993","groupName":"项目组","groupNotice":"",)"
               R"("groupToken":"","isActivate":false,"isNew":false,"memberList":[],"notactiveList":[)" +
                   kMemberJson + R"(],"orgId":"-1","type":-1,"userId":"1","userName":""})");
    expectJson(JsonModifyGroupInfoMsg({"1", "李雷", {.memberVersion = 3, .cloudDiskId = kBigId}}),
               R"({"info":{"autoFeedback":false,"backMask":false,"canSendBida":false,"canStickMsg":false,)"
               R"("canUseAt":false,"cloudDiskId":"9007199254740993","creatorId":"","groupName":"","groupNotice":"",)"
               R"("joinAuth":false,"joinOnlyAdmin":false,"memberVersion":"3","orgId":"0","type":0,)"
               R"("viewHistoryMsg":0},"userId":"1","userName":"李雷"})");
    expectJson(
        JsonBatchModSubjectMsg({"1", "李雷", {{"7", "数学"}}}, kBigId),
        R"({"changeSubjects":[{"groupId":9007199254740993,"subject":"数学","uid":"7"}],"optName":"李雷","optUid":"1"})");
    expectJson(JsonModifyMembersName({"1", "李雷", {{{"7", "雷"}}}}),
               R"({"memberNames":[{"userId":"7","userName":"雷"}],"optId":"1","optName":"李雷"})");
    expectJson(JsonGroupStickCancelMsg({9, "1", "李雷", kBigId}),
               R"({"groupId":9,"msgId":"9007199254740993","uid":"1","userName":"李雷"})");
    expectJson(JsonGroupStickMsg({1700, kBigId, "1", "李雷"}),
               R"({"message":)" + TQUIMessage().toJson() + R"(,"msgId":"","time":1700,"uid":"1","userName":"李雷"})");
}

// Keys are taken from the names of the service's fields, which nothing else keeps from changing.
TEST(RecordWriting, KeysOfTheOtherNotices) {
    const std::pair<std::string, std::string> cases[] = {
        {keysOf(JsonCreateGroupMsg(KVNS::CreateGroupMsg())),
         "groupName groupToken groupType isSecurity memberList userId userName"},
        {keysOf(JsonModifyGroupNameMsg(KVNS::ModifyGroupNameMsg())), "groupName userId userName"},
        {keysOf(JsonModifyGroupAvatarMsg(KVNS::ModifyGroupAvatarMsg())), "groupAvatar userId userName"},
        {keysOf(JsonKickoutMemberMsg(KVNS::KickoutMemberMsg())), "memberId memberName userId userName"},
        {keysOf(JsonQuitGroupMsg(KVNS::QuitGroupMsg())), "userId userName"},
        {keysOf(JsonDestroyGroupMsg(KVNS::DestroyGroupMsg())), "isSecurity userId userName"},
        {keysOf(JsonUnactivatedMemberMsg(KVNS::UnactivatedMemberMsg())), "count users"},
        {keysOf(JsonModifyGroupInfoStrMsg(KVNS::ModifyGroupInfoStrMsg())), "userId userName value"},
        {keysOf(JsonGroupMemberMsg(KVNS::GroupMemberMsg())), "memberList"},
        {keysOf(JsonOptGroupMsg(KVNS::OptGroupMsg())), "optId optName userId userName"},
        {keysOf(JsonModifyGroupInfoBoolMsg(KVNS::ModifyGroupInfoBoolMsg())), "userId userName value"},
        {keysOf(JsonJoinGroupMsg(KVNS::JoinGroupMsg())), "fromId fromName role userId userName"},
        {keysOf(JsonOptBatchGroupMsg(KVNS::OptBatchGroupMsg())), "memberList optId optName"},
        {keysOf(JsonModifyGroupTypeMsg(KVNS::ModifyGroupTypeMsg())), "orgId orgName type userId userName"},
        {keysOf(JsonAddGroupBulletinManagerMsg(KVNS::AddGroupBulletinManagerMsg())), "optId optName userId userName"},
        {keysOf(JsonGroupAdminOptMsg(KVNS::GroupAdminOptMsg())), "groupId uid userName users"},
    };
    for (const auto& [written, expected] : cases)
        EXPECT_EQ(written, expected);
}

TEST(RecordWriting, Directory) {
    TQUIDepartment department(rowOf(TqDepartment{1, 7, kBigId, 30, "研发部", "d", 2, 3, "0,2", 4, true, 5, 6}));
    department.admins.emplace_back().name = "李雷";
    EXPECT_EQ(department.svrVersion, 0);
    expectJson(
        department,
        R"({"address":"","admins":[{"mobile":"","name":"李雷","uid":""}],"deptId":7,"deptName":"研发部",)"
        R"("desc":"d","hasChildDept":false,"industryType":5,"isCommonDept":true,"logo":"",)"
        R"("orgId":"9007199254740993","parentDeptId":2,"parentIds":"0,2","sequence":3,"usersCount":30,"version":4})");
    expectJson(TQUIOrgBrief(rowOf(TqOrganization{.orgId = kBigId, .orgName = "公司", .address = "杭州", .orgType = 2})),
               R"({"address":"杭州","id":"9007199254740993","logo":"","name":"公司","orgType":2})");

    const auto user =
        rowOf(TqOrgUser{.uid = "7", .orgId = kBigId, .deptId = 3, .name = "李雷", .email = "l@x", .remark = "private"});
    expectJson(TQUIOrgUser(user),
               R"({"activated":0,"customCode":"","customDetail":"","customField":"","departmentIds":"","deptId":3,)"
               R"("deptName":"","email":"l@x","externalData":"","fax":"","homePhone":"","industryType":0,)"
               R"("jobCode":"","mobile":"","name":"李雷","notInMyOrg":0,"orgId":"9007199254740993","orgName":"",)"
               R"("personalCellPhone":"","pinyin":"","remark":"","sequence":0,"sex":0,"shortNum":"","shortNum2":"",)"
               R"("shortPinyin":"","title":"","uid":"7","updateFlag":0,"virtualCellPhone":"","virtualCode":"",)"
               R"("workPhone":"","workPhone2":""})");
    expectJson(TQUIOrgUserBrief().fromOrgUser(user),
               R"({"deptId":3,"deptIds":"","email":"","mobile":"","name":"李雷","orgId":"9007199254740993",)"
               R"("permission":"","roles":"","uid":"7"})");
}

TEST(RecordWriting, Contacts) {
    expectJson(TQUIFriendInfo(rowOf(TqFriend{1, "7", "139", "李雷", "lilei"})),
               R"({"mobile":"139","name":"李雷","uid":"7"})");
    expectJson(TQUIFriendRequest(),
               R"({"content":"","gmtTime":0,"mobile":"","name":"","orgName":"","refuseContent":"","reqReadType":0,)"
               R"("requestState":0,"source":"","sponsor":false,"uid":""})");
    const auto service = rowOf(TqPublicService{-12, 0, "火警", "119", 3});
    expectJson(TQUIPublicServiceType(service), R"({"count":3,"serviceName":"火警","service_type":"-12"})");
    expectJson(TQUIPublicServiceNumber(service), R"({"phone":"119","sub_service":"火警"})");
}

TEST(RecordWriting, TransferItemAndSearchChat) {
    TqFiletransferrecord row{kBigId, 3, "报告.pdf", "application/pdf", 2, 100, 40, "7", 5};
    row.upload = true;
    expectJson(TQFileTransferItem(row),
               R"({"autoCacheTask":false,"chatId":"u7","customData":"","endTime":0,"finishedSize":40,)"
               R"("isFolder":false,"isUpload":true,"localPath":"","mimeType":"application/pdf","name":"报告.pdf",)"
               R"("seqId":"5","size":100,"startTime":0,"taskId":9007199254740993,"taskStatus":3,"taskType":2})");
    row.groupId = 9;
    EXPECT_EQ(TQFileTransferItem(row).chatId, "g9");

    TQUISearchChat found;
    found.messageContentList = {"二", "一"};
    expectJson(
        found,
        R"({"avatarUser":[],"chatId":"","chatName":"","deptId":0,"groupAvatarUrl":"","groupId":"","groupType":0,)"
        R"("matchedMsgCount":0,"messageContentList":["二","一"],"messageList":[]})");
}
