#include "store/database/database_manager.h"
#include "store/tables/chat_table.h"
#include "store/tables/department_table.h"
#include "store/tables/message_table.h"
#include "tests/support/app_file.h"
#include "tests/support/test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <future>
#include <numeric>

using namespace KVNDB;
using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Text from outside must have no way into a condition other than as a value.
static_assert(!std::is_constructible_v<Where, std::string> && !std::is_constructible_v<Where, std::string_view>);

Row<TqImMessage> message(int64_t msgId, const std::string& content = {}, bool isGroupMsg = false) {
    return std::make_shared<TqImMessage>(TqImMessage{.msgId = msgId,
                                                     .sequence = msgId,
                                                     .fromUid = isGroupMsg ? "1003" : "1002",
                                                     .content = content,
                                                     .isGroupMsg = isGroupMsg});
}

class Tables : public testing::Test {
protected:
    Tables() {
        test::startPlatformServices();
        messages->SetUser("1001", kMessagesFile);
    }

    std::vector<std::string> contents(const Where& where) const {
        std::vector<std::string> texts;
        for (const auto& row : messages->SelectWhere(where))
            texts.push_back(row->content);
        return texts;
    }

    TqImMessageDao* const messages = TqImMessageDao::instance();
};

} // namespace

TEST_F(Tables, AnUnboundTableFailsEverythingButAnEmptyList) {
    auto* departments = TqDepartmentDao::instance();
    EXPECT_FALSE(departments->InsertList({std::make_shared<TqDepartment>()}));
    EXPECT_TRUE(departments->InsertList({}));
    EXPECT_FALSE(departments->DeleteByOrgId(1));
    EXPECT_FALSE(departments->SelectByDeptIdAndOrgId(1, 1));
    EXPECT_EQ(departments->CountWhere({}), -1);
    EXPECT_EQ(messages->CountWhere({"noSuchColumn=1"}), 0);
}

TEST_F(Tables, EachUserHasAFile) {
    ASSERT_TRUE(messages->Insert(message(1, "first")));
    messages->SetUser("1002", kMessagesFile);
    ASSERT_TRUE(messages->Insert(message(1, "second")));
    messages->SetUser("1002", "another.db");
    EXPECT_THAT(contents({}), ElementsAre("second"));
    messages->SetUser("1001", kMessagesFile);
    EXPECT_THAT(contents({}), ElementsAre("first"));
}

TEST_F(Tables, ADamagedFileGivesWayToAFreshOneWithTheTable) {
    const QString path = test::writeFile(
        QString::fromStdString(KVNPlatform::KVNDatabaseManager::DatabasePath("1002", kMessagesFile)), "damaged");
    messages->SetUser("1002", kMessagesFile);
    EXPECT_TRUE(messages->Insert(message(1)));
    EXPECT_EQ(QFileInfo(path).dir().entryList({QString(kMessagesFile) + ".damaged-*"}).size(), 1);
}

TEST_F(Tables, AFileFoundDamagedLaterGetsItsTablesAgainInAFreshOne) {
    Rows<TqImMessage> many;
    for (int64_t msgId = 1; msgId <= 300; ++msgId)
        many.push_back(message(msgId, std::string(1000, 'x')));
    ASSERT_TRUE(messages->InsertList(many));
    const auto damaged = messages->GetDatabase();
    // So that the pages come from the disk again, where some in the middle go bad: the indexes, which hold the
    // texts too, lie between the table's pages.
    damaged->Exec("PRAGMA wal_checkpoint(TRUNCATE); PRAGMA cache_size=4");
    QFile file(QString::fromStdString(KVNPlatform::KVNDatabaseManager::DatabasePath("1001", kMessagesFile)));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(file.size() / 2 / 4096 * 4096);
    file.write(test::randomBytes(16 * 4096));
    file.close();
    EXPECT_LT(contents({}).size(), many.size());
    ASSERT_TRUE(damaged->isDamaged());

    EXPECT_TRUE(messages->Insert(message(2, "fresh")));
    EXPECT_THAT(contents({}), ElementsAre("fresh"));
}

TEST_F(Tables, InsertNeverReplacesAndLeavesTheRecordAlone) {
    const auto first = message(5, "kept");
    int64_t rowId = 0;
    ASSERT_TRUE(messages->Insert(first, &rowId));
    EXPECT_EQ(std::pair(rowId, first->id), std::pair(1L, 0L));

    rowId = -1;
    EXPECT_FALSE(messages->Insert(message(5, "refused"), &rowId));
    EXPECT_EQ(rowId, -1);
    EXPECT_TRUE(messages->Insert(message(5, "in a group", true)));
    EXPECT_TRUE(messages->DeleteByMsgId(6, false));
    EXPECT_THAT(contents({}), ElementsAre("kept", "in a group"));
}

TEST_F(Tables, ABatchWithADuplicateStoresTheRestAndSaysSo) {
    const Rows<TqImMessage> batch{message(1, "a"), message(1, "duplicate"), message(2, "b")};
    EXPECT_FALSE(messages->InsertList(batch));
    EXPECT_THAT(contents({}), ElementsAre("a", "b"));
    EXPECT_EQ(std::tuple(batch[0]->id, batch[1]->id, batch[2]->id), std::tuple(1, 0, 2));
}

TEST_F(Tables, UpdatesWriteTheirColumnsOfTheirRow) {
    ASSERT_TRUE(messages->InsertList({message(1, "single"), message(1, "group", true)}));
    EXPECT_TRUE(messages->UpdateMsgHasRead(1, true, MsgHasRead{.hasRead = true}));
    EXPECT_THAT(contents({"hasRead=1 and hasSend=0"}), ElementsAre("group"));

    const auto row = messages->SelectByFromUidAndSequence("1002", 1);
    row->msgId = 9;
    EXPECT_TRUE(messages->Update(1, false, row));
    EXPECT_EQ(messages->SelectMsgUrl(9, false)->content, "single");
    row->id = 2;
    EXPECT_FALSE(messages->Update(9, false, row));

    EXPECT_TRUE(messages->UpdateAtMeUnreadWhere({}, AtMeUnread{true}));
    EXPECT_EQ(messages->CountWhere({"atUnread=?", true}), 2);
}

TEST_F(Tables, AListUpdateFindsEachRowByItsOwnKey) {
    auto* chats = TqChatInfoDao::instance();
    chats->SetUser("1001", kMessagesFile);
    const auto chat = [](const char* id, const char* name) {
        return std::make_shared<TqChatInfo>(TqChatInfo{id, name});
    };
    ASSERT_TRUE(chats->InsertList({chat("u1", "old"), chat("u2", "old")}));
    EXPECT_TRUE(chats->UpdateList({chat("u3", "absent"), chat("u2", "new")}));
    EXPECT_EQ(chats->SelectByChatId("u1")->chatName, "old");
    EXPECT_EQ(chats->SelectByChatId("u2")->chatName, "new");
    EXPECT_FALSE(chats->SelectByChatId("u3"));
}

TEST_F(Tables, HostileTextsMatchLiterally) {
    const std::vector hostile{"' or 1=1 --"s, "100%"s, "a_c"s, "back\\"s, "what?"s, "中文"s};
    int64_t id = 0;
    for (const std::string& text : {"abc"s, "1000"s, "x\0'"s, "x"s})
        messages->Insert(message(++id, text));
    for (const std::string& text : hostile)
        messages->Insert(message(++id, text));

    for (const std::string& text : hostile) {
        EXPECT_THAT(contents({"content=?", text}), ElementsAre(text));
        EXPECT_THAT(contents({"content in (?) and id>?", InList(std::vector{text}), 0}), ElementsAre(text));
        EXPECT_THAT(contents({"content like ? escape '\\'", containing(text)}), ElementsAre(text));
    }
    EXPECT_THAT(contents({"content in (?)", InList(std::vector{"x\0'"s})}), ElementsAre("x\0'"s));
    EXPECT_THAT(contents({"content like ? escape '\\'", containing("\0z"s)}), IsEmpty());
}

TEST_F(Tables, ListsOfIdsMayBeLongOrEmpty) {
    ASSERT_TRUE(messages->InsertList({message(1, "a"), message(5000, "b"), message(5001, "c")}));
    std::vector<int64_t> ids(5000);
    std::iota(ids.begin(), ids.end(), 1);
    Where where{"fromUid=?", "1002"};
    where.append(" and msgId in (?)", InList(ids)).append(Where{" order by msgId desc limit ?", 5});
    EXPECT_THAT(contents(where), ElementsAre("b", "a"));

    EXPECT_TRUE(messages->DeleteWhere({"msgId in (?)", InList(std::vector<int64_t>{})}));
    EXPECT_EQ(messages->CountWhere({}), 3);
    EXPECT_TRUE(messages->DeleteWhere({}));
    EXPECT_EQ(messages->CountWhere({}), 0);
}

TEST_F(Tables, MessagesCanBeReadWhileOthersWriteAndChangeTheSchema) {
    ASSERT_TRUE(messages->Insert(message(1)));
    const auto read = [this] {
        int misses = 0;
        for (int round = 0; round < 2000; ++round)
            misses += !messages->SelectByMsgId(1, false);
        return misses;
    };
    auto first = std::async(std::launch::async, read);
    auto second = std::async(std::launch::async, read);
    for (int round = 2; round < 50; ++round) {
        messages->SetUser("1001", kMessagesFile);
        EXPECT_TRUE(messages->Insert(message(round)));
        messages->GetDatabase()->Exec("CREATE TABLE extra" + std::to_string(round) + "(id)");
    }
    // The readers must finish even though this holds the file's mutex.
    const KVNPlatform::Transaction longWrite(messages->GetDatabase());
    EXPECT_EQ(first.get() + second.get() + read(), 0);
}
