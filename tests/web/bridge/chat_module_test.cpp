// The shapes of what the modules "chat" and "search" answer.

#include "business/contacts/contacts_biz.h"
#include "business/message/message_biz.h"
#include "business/message/message_events.h"
#include "store/tables/group_table.h"
#include "tests/support/bridge/test_page.h"
#include "tests/support/platform/platform.h"
#include "tests/support/test.h"

using nlohmann::json;

namespace {

constexpr char kChat[] = "u20003";

class ChatModule : public testing::Test {
protected:
    ChatModule() {
        CIMMessageBiz::instance();
        page.listen(MessageEvent::kSyncFinished);
        page.listen(MessageEvent::kNewMessage);
        platform.signIn();
        // The first directory brings a second one.
        page.nextEvent(MessageEvent::kSyncFinished);
        page.nextEvent(MessageEvent::kSyncFinished);
    }

    json receive(const std::string& text) {
        {
            const auto board = platform.switchboard();
            sandbox::Message message = sandbox::textMessage(board->world, sandbox::kColleague, text);
            message.isBida = true;
            board->post(board->world.singleChat(sandbox::kEmployee, sandbox::kColleague), message);
        }
        return page.nextEvent(MessageEvent::kNewMessage);
    }

    json chat(const char* method, const json& params = json::object()) {
        return page.call("chat", method, params).json();
    }
    json search(const json& params) { return page.call("search", "searchContent", params).json(); }

    test::Platform platform;
    test::TestPage page;
};

TEST_F(ChatModule, KeepsItsOddAnswers) {
    const struct {
        const char* module;
        const char* method;
        const char* params;
        bool fails;
        const char* result;
    } cases[] = {
        {"chat", "getSessionList", "", false, "[]"},
        {"chat", "setChatToTop", "", true, "null"},
        {"chat", "getChatInfo", R"({"chatId":"u"})", true, ""},
        {"chat", "clearChatMessages", "{}", true, R"({"result":false})"},
        {"chat", "deleteChat", R"({"chatId":"u77"})", false, R"({"result":true})"},
        {"chat", "getMessageListByChatId", "{}", false, R"({"data":{"bEnd":true},"retcode":0})"},
        {"chat", "getAtMeMessageList", "{}", false, R"({"data":{"bEnd":true,"msgList":null},"retcode":0})"},
        {"chat", "saveMessage", R"({"chatId":"u77","message":{"seqId":"77"}})", false,
         R"({"data":{"senderName":"李娜","seqId":"77"},"retcode":0})"},
        {"search", "globalSearch", "[]", false, "{}"},
        {"search", "searchContent", R"({"type":2,"keyword":"A +"})", false, R"({"validKeyword":"A +"})"},
        {"search", "rebuildOrgUserSearchIndex", "{}", false, R"({"success":false})"},
        {"search", "closeGlobeSearch", "{}", false, ""},

        // What cannot be read is still answered.
        {"chat", "deleteChat", "[1]", true, "{}"},
        {"chat", "revokeMessage", R"({"msgId":"12x"})", true, "{}"},
        {"chat", "deleteMessageBatch", R"({"msgIdList":[1]})", true, "{}"},
        {"chat", "addCollect", R"({"msgIds":"1"})", true, "{}"},
        {"chat", "deleteProcessLater", "{}", true, "{}"},
    };
    for (const auto& [module, method, params, fails, result] : cases) {
        const test::Answer answer = page.await(page.sendText(module, method, params));
        EXPECT_EQ(std::pair(!answer.errMsg.empty(), answer.result), std::pair(fails, std::string(result))) << method;
    }
}

TEST_F(ChatModule, ParametersOfAnotherFormAreAnsweredInTheModulesOwnWords) {
    const std::pair<const char*, const char*> cases[] = {
        {"addCollect", R"({"msgIds":{"0":"1"}})"},
        {"addCollect", R"({"chatId":"u1"})"},
        {"deleteMessageBatch", R"({"msgIdList":[{}]})"},
        {"deleteProcessLater", R"({"msgIds":[1e300]})"},
        {"modifyGroupOwner", R"({"groupId":"7","owner":[1]})"},
    };
    for (const auto& [method, params] : cases) {
        const test::Answer answer = page.await(page.sendText("chat", method, params));
        EXPECT_EQ(answer.errMsg, std::string("wrong param ") + params) << method;
        EXPECT_EQ(answer.result, "{}") << method;
    }
}

TEST_F(ChatModule, ABadByteOrHugeExtraDataDoesNotLoseAPage) {
    EXPECT_EQ(receive("a\xFFz")["content"], "a\uFFFDz");
    const json huge{{"type", 1}, {"message", "huge"}, {"extdata", std::string(102401, 'x')}};
    EXPECT_EQ(chat("sendMessage", {{"chatId", kChat}, {"message", huge}})["data"]["senderName"], "李娜");

    json list = chat("searchMessageListByChatId", {{"chatId", kChat}})["data"]["msgList"];
    EXPECT_EQ(list[0]["content"], "a\uFFFDz");
    EXPECT_EQ(list[1]["content"], "huge");
    EXPECT_EQ(list[1]["message"]["extdata"], "");
}

TEST_F(ChatModule, ASavedMessageIsSentLaterUnderTheNumberItWasGiven) {
    json draft{{"type", 1}, {"message", "later"}};
    const json saved = chat("saveMessage", {{"chatId", kChat}, {"message", draft}});
    ASSERT_EQ(saved["retcode"], 0);
    draft["seqId"] = saved["data"]["seqId"];
    EXPECT_GT(jsonToInt64(draft["seqId"]), 0);

    EXPECT_EQ(chat("sendMessage", {{"chatId", kChat}, {"message", draft}})["retcode"], 0);
    const json list = chat("searchMessageListByChatId", {{"chatId", kChat}})["data"]["msgList"];
    ASSERT_EQ(list.size(), 1) << list;
    EXPECT_EQ(list[0]["message"]["seqId"], draft["seqId"]);
    EXPECT_EQ(list[0]["msgState"], MsgState::kSent);
}

TEST_F(ChatModule, ListsAndCountsWhatWaitsForTheUser) {
    const json msgId = receive("urgent")["msgId"];
    EXPECT_EQ(chat("addProcessLater", {{"info", {{"msgId", msgId}, {"content", "{}"}}}})["retcode"], true);
    EXPECT_EQ(chat("getProcessLaterList")["data"]["msgList"][0]["message"]["message"], "urgent");
    EXPECT_EQ(chat("getRocketMessageList")["data"]["msgList"][0]["chatName"], "王磊");
    EXPECT_EQ(chat("getRocketMessageList", {{"isSend", true}})["data"]["msgList"], nullptr);
    EXPECT_EQ(chat("getMinUnreadMessageIdByChatId", {{"chatId", kChat}, {"unreadCount", 1}})["data"]["minUnreadMsgId"],
              msgId);
    EXPECT_EQ(chat("getUnreadCountList").dump(), R"({"atMe":0,"attentionUser":0,"processLater":1,"rocketMessage":1})");

    chat("deleteProcessLater", {{"msgIds", {jsonToInt64(msgId)}}});
    chat("setChatUnreadCount", {{"chatId", kChat}});
    EXPECT_EQ(chat("getUnreadCountList").dump(), R"({"atMe":0,"attentionUser":0,"processLater":0,"rocketMessage":0})");
}

TEST_F(ChatModule, TheContentSearchCutsItsLists) {
    receive("王者");
    json found = search({{"keyword", "王"}, {"orgId", sandbox::kOrganisation}, {"resultCount", 1}});
    EXPECT_EQ(found["users"]["data"][0]["name"], "王磊");
    EXPECT_EQ(found["users"]["hasMore"], true);
    EXPECT_EQ(found["chats"]["data"][0]["messageContentList"][0], "王者");
    EXPECT_EQ(found["appChats"]["data"][0]["chatId"], kChat);
    EXPECT_EQ(found["hasFileAssistant"], false);

    found = search({{"keyword", "WenJian"}, {"type", 1}, {"resultCount", -5}});
    EXPECT_EQ(found["users"].dump(), R"({"data":[],"hasMore":true})");
    EXPECT_EQ(found["hasFileAssistant"], true);
}

// The user is 李娜 in the first organisation and 娜娜 in a department of a second, and has the nickname 小娜 in that
// department's group. A single chat opened from that group writes under the department's name.
TEST(SendMessage, TakesTheSendersNameFromTheOrganisationOfTheGroupItNames) {
    constexpr int64_t kSecondOrganisation = 7002;
    test::Platform platform;
    int64_t departmentGroup = 0;
    int64_t plainGroup = 0;
    int64_t deptId = 0;
    {
        const auto world = platform.world();
        sandbox::Organisation& second = sandbox::generateOrganisation(*world, kSecondOrganisation, 1, 0);
        deptId = second.departments.begin()->first;
        second.place({.uid = std::stoll(sandbox::kEmployee), .deptId = deptId, .name = "娜娜"});
        world->accounts.at(sandbox::kEmployee).orgIds.push_back(kSecondOrganisation);

        sandbox::Group& group = world->createGroup("研发", {sandbox::kEmployee, sandbox::kColleague});
        group.settings.orgId = kSecondOrganisation;
        group.departmentId = deptId;
        group.member(sandbox::kEmployee)->nickName = "小娜";
        departmentGroup = group.id;
        plainGroup = world->createGroup("闲聊", {sandbox::kEmployee, sandbox::kColleague}).id;
    }
    CContactsBiz::instance();
    CIMMessageBiz::instance();
    platform.signIn();
    ASSERT_EVENTUALLY(CContactsBiz::instance()->GetUserNameByUid(sandbox::kEmployee, kSecondOrganisation, deptId) ==
                      "娜娜");
    ASSERT_EVENTUALLY(KVNDB::TqGroupDao::instance()->SelectByGroupId(departmentGroup) &&
                      KVNDB::TqGroupDao::instance()->SelectByGroupId(plainGroup));
    test::TestPage page;

    const std::string inGroup = 'g' + std::to_string(departmentGroup);
    const struct {
        std::string chatId;
        json groupId;
        std::string senderName;
    } cases[] = {
        {kChat, departmentGroup, "娜娜"},
        // As the page may give it.
        {kChat, std::to_string(departmentGroup), "娜娜"},
        {kChat, nullptr, "李娜"},
        // A group of no organisation names none.
        {kChat, plainGroup, "李娜"},
        {kChat, 0, "李娜"},
        // A group chat's own group counts, whatever the page says.
        {inGroup, nullptr, "小娜"},
        {inGroup, plainGroup, "小娜"},
    };
    for (const auto& [chatId, groupId, senderName] : cases) {
        SCOPED_TRACE(chatId + " " + groupId.dump());
        json params{{"chatId", chatId}, {"message", {{"type", 1}, {"message", "hi"}}}};
        if (!groupId.is_null())
            params["groupId"] = groupId;
        for (const char* method : {"sendMessage", "saveMessage"}) {
            const json answer = page.call("chat", method, params).json();
            EXPECT_EQ(answer["retcode"], 0) << method;
            EXPECT_EQ(answer["data"]["senderName"], senderName) << method;
        }
    }
}

} // namespace
