#include "business/records/chat.h"
#include "business/records/directory.h"
#include "business/records/file_transfer_item.h"
#include "business/records/group.h"
#include "business/records/message.h"
#include "tests/support/test.h"

#include <fmt/format.h>

using nlohmann::json;

namespace {

template <class Record>
Record readInto(Record record, const std::string& text) {
    record.fromJsonString(text);
    return record;
}

/// The written keys whose values do not come back when every one of them is changed and read.
template <class Record>
std::vector<std::string> keysNotRead() {
    Record record;
    json changed = JSONHelper::toJsonValue(record);
    for (json& value : changed) {
        if (!value.is_structured())
            value = value.is_boolean() ? json(true) : value.is_string() ? json("1") : json(1);
    }
    record.fromJson(changed);
    record.toJson(true);
    std::vector<std::string> keys;
    for (const auto& item : changed.items()) {
        if (record.m_json[item.key()] != item.value())
            keys.push_back(item.key());
    }
    return keys;
}

} // namespace

TEST(RecordReading, IsLenientAboutTypes) {
    struct Case {
        std::string value;
        std::string text;
        int64_t wide;
        int32_t narrow;
        bool flag;
    };
    const Case cases[] = {
        {"1", "1", 1, 1, true},
        {"true", "", 0, 0, true},
        {R"("true")", "true", 0, 0, false},
        {R"("1")", "1", 1, 1, false},
        {R"("4x")", "4x", 4, 4, false},
        {"42.5", "", 0, 0, false},
        {"4294967296", "4294967296", 4294967296, 0, false},
        {R"("9007199254740993")", "9007199254740993", 9007199254740993, 1, false},
        {"null", "", 0, 0, false},
        {"[1]", "", 0, 0, false},
    };
    for (const Case& expected : cases) {
        const auto chat = readInto(
            TQChat(), fmt::format(R"({{"draft":{0},"groupId":{0},"unreadMsgCount":{0},"isTop":{0}}})", expected.value));
        EXPECT_EQ(std::tie(chat.draft, chat.groupId, chat.unreadMsgCount, chat.isTop),
                  std::tie(expected.text, expected.wide, expected.narrow, expected.flag))
            << expected.value;
    }
}

TEST(RecordReading, AbsentKeysResetOnlyWhatIsRead) {
    TQChat chat;
    chat.chatName = chat.draft = chat.groupIdText = "7";
    chat.groupId = 7;
    chat.hasAt = true;
    EXPECT_EQ(readInto(chat, "null").draft, "7");
    chat = readInto(chat, "{}");
    EXPECT_EQ(std::tie(chat.chatName, chat.groupIdText, chat.draft, chat.groupId, chat.hasAt),
              std::tuple("7", "7", "", 0, false));

    TQUIMessage message;
    message.detail.message = "你好";
    EXPECT_EQ(readInto(message, "{}").detail.message, "你好");
    EXPECT_EQ(readInto(message, R"({"message":{"message":"再见"}})").detail.message, "再见");

    TQGroup group;
    group.groupName = group.creatorName = "7";
    group = readInto(group, R"({"groupName":"8","creatorId":8})");
    EXPECT_EQ(std::tie(group.groupName, group.creatorName, group.creatorId), std::tuple("7", "", "8"));
}

TEST(RecordReading, SomeKeysOnlyGoOut) {
    using testing::ElementsAre;
    // The ids and the time are read into numbers, but written from their texts.
    EXPECT_THAT(keysNotRead<TQChat>(), ElementsAre("chatName", "forceMarkUnread", "groupId", "lastMsgId",
                                                   "lastUpdateTime", "modifyTopTime", "orgId", "tipType", "uid"));
    EXPECT_THAT(keysNotRead<TQUIMessage>(), ElementsAre("createTime", "originMessage"));
    EXPECT_THAT(keysNotRead<MemberInfo>(), ElementsAre("nickName"));
    EXPECT_THAT(keysNotRead<TQUIDepartment>(), ElementsAre("address", "hasChildDept", "logo"));
    EXPECT_THAT(keysNotRead<TQUIOrgBrief>(), ElementsAre());
    EXPECT_THAT(keysNotRead<TQUIOrgUser>(), ElementsAre("deptName", "orgName"));
    EXPECT_THAT(keysNotRead<TQUIOrgUserBrief>(), ElementsAre("deptIds", "email", "permission", "roles"));
    EXPECT_THAT(keysNotRead<TQFileTransferItem>(),
                ElementsAre("autoCacheTask", "chatId", "customData", "seqId", "taskStatus"));
}

TEST(RecordReading, ThrowsForWhatIsNoObject) {
    EXPECT_THROW(readInto(TQChat(), ""), json::parse_error);
    EXPECT_THROW(readInto(TQChat(), "{} x"), json::parse_error);
    EXPECT_THROW(readInto(TQChat(), "[]"), json::type_error);
    EXPECT_THROW(readInto(TQUIMessage(), R"({"message":[]})"), json::type_error);
    EXPECT_NO_THROW(readInto(TQJoinGroupApplyInfo(), "[]"));
}
