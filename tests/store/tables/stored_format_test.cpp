#include "base/strings.h"
#include "store/database/database_manager.h"
#include "tests/store/tables/all_tables.h"
#include "tests/support/earlier_run.h"
#include "tests/support/test.h"

using namespace KVNDB;
using namespace std::string_literals;

namespace {

std::shared_ptr<KVNPlatform::KVNDatabase> file() {
    return KVNPlatform::KVNDatabaseManager::GetInstance().GetDatabase("1001", "all.db");
}

std::vector<std::string> storedSchema() {
    std::vector<std::string> statements;
    const auto rows = file()->ExecQuery("SELECT sql FROM sqlite_master WHERE name NOT LIKE 'sqlite%'");
    while (rows->next())
        statements.push_back(rows->GetString(0));
    return statements;
}

void setExtreme(int64_t& field, int position) {
    field = INT64_MAX - position;
}
void setExtreme(int32_t& field, int position) {
    field = INT32_MIN + position;
}
void setExtreme(bool& field, int position) {
    field = position % 3 != 0;
}
void setExtreme(std::string& field, int position) {
    field = "0'\"; --\0中文\xff"s + std::to_string(position);
}

/// No two neighbouring fields are alike, so a shifted column shows.
template <class Record>
Row<Record> extreme() {
    auto row = std::make_shared<Record>();
    int position = 0;
    std::apply([&](auto... fields) { (setExtreme((*row).*fields, ++position), ...); }, Record::kFields);
    return row;
}

template <class Record>
auto fieldsOf(const Record& record) {
    return std::apply([&](auto... fields) { return std::tuple(record.*fields...); }, Record::kFields);
}

template <class Record>
void expectExtreme(const Rows<Record>& rows, bool hasAutoKey = false) {
    ASSERT_EQ(rows.size(), 1u) << typeid(Record).name();
    ASSERT_TRUE(rows[0]) << typeid(Record).name();
    auto expected = fieldsOf(*extreme<Record>());
    if (hasAutoKey)
        std::get<0>(expected) = std::get<0>(fieldsOf(*rows[0]));
    EXPECT_EQ(fieldsOf(*rows[0]), expected);
}

void writeExtremes() {
    test::bindAllTables();
    TqAimsgboxmsgsDao::instance()->Insert(extreme<TqAimsgboxmsgs>());
    TqApplyMessageDao::instance()->Insert({extreme<TqApplyMessage>()});
    TqChatInfoDao::instance()->Insert(extreme<TqChatInfo>());
    TqDepartmentDao::instance()->InsertList({extreme<TqDepartment>()});
    TqEmojiExMessageDao::instance()->Insert(extreme<TqEmojiExMessage>());
    TqFiletransferrecordDao::instance()->Insert(extreme<TqFiletransferrecord>());
    TqFtrsubtaskDao::instance()->Insert(extreme<TqFtrsubtask>());
    TqGlobalconfigexDao::instance()->Insert(extreme<TqGlobalconfigex>());
    TqGroupDao::instance()->Insert(extreme<TqGroup>());
    TqGroupMemberDao::instance()->Insert(extreme<TqGroupMember>());
    TqImMessageDao::instance()->Insert(extreme<TqImMessage>());
    TqImmsgurlcontentrcDao::instance()->Insert(extreme<TqImmsgurlcontentrc>());
    TqLocalfiledcacheDao::instance()->Insert(extreme<TqLocalfiledcache>());
    TqOrganizationDao::instance()->Insert(extreme<TqOrganization>());
    TqSpecialAttentionDao::instance()->InsertList({extreme<TqSpecialAttention>()});
    TqUserconfigDao::instance()->Insert(extreme<TqUserconfig>());

    KVNPlatform::Transaction transaction(file());
    TqOrgUserDao::instance()->insertIn(transaction, *extreme<TqOrgUser>());
    transaction.commit();
}

} // namespace

// Column names come from field names, so this is what keeps a rename from changing the files.
TEST(StoredFormat, IsTheRecordedSchema) {
    test::startPlatformServices();
    test::bindAllTables();
    const std::string recorded = test::readFile(test::dataPath("database-schema.sql")).toStdString();
    EXPECT_THAT(storedSchema(), testing::UnorderedElementsAreArray(kmpSplit(recorded, ";\n")));
}

TEST(StoredFormat, ExtremeValuesSurviveARestart) {
    ASSERT_EQ(test::inEarlierRun(writeExtremes), 0);
    test::startPlatformServices();
    test::bindAllTables();

    expectExtreme(TqChatInfoDao::instance()->SelectWhere({}));
    expectExtreme(TqGlobalconfigexDao::instance()->SelectWhere({}));
    expectExtreme(TqGroupDao::instance()->SelectWhere({}));
    expectExtreme(TqOrganizationDao::instance()->SelectWhere({}));
    expectExtreme(TqSpecialAttentionDao::instance()->SelectWhere({}));
    expectExtreme(TqUserconfigDao::instance()->SelectWhere({}));
    expectExtreme(TqLocalfiledcacheDao::instance()->SelectByBizId(extreme<TqLocalfiledcache>()->bizid));
    const auto card = extreme<TqImmsgurlcontentrc>();
    expectExtreme(
        Rows<TqImmsgurlcontentrc>{TqImmsgurlcontentrcDao::instance()->SelectByMsgIdAndUrl(card->msgid, card->url)});

    constexpr bool kHasAutoKey = true;
    expectExtreme(TqAimsgboxmsgsDao::instance()->SelectWhere({}), kHasAutoKey);
    expectExtreme(TqDepartmentDao::instance()->SelectWhere({}), kHasAutoKey);
    expectExtreme(TqEmojiExMessageDao::instance()->SelectWhere({}), kHasAutoKey);
    expectExtreme(TqFiletransferrecordDao::instance()->SelectWhere({}), kHasAutoKey);
    expectExtreme(TqFtrsubtaskDao::instance()->SelectWhere({}), kHasAutoKey);
    expectExtreme(TqGroupMemberDao::instance()->SelectWhere({}), kHasAutoKey);
    expectExtreme(TqImMessageDao::instance()->SelectWhere({}), kHasAutoKey);
    expectExtreme(TqOrgUserDao::instance()->SelectWhere({}), kHasAutoKey);

    // Of these two only the low 16 bits are read back.
    const auto narrowed = extreme<TqApplyMessage>();
    narrowed->type = 2;
    narrowed->status = 3;
    EXPECT_EQ(fieldsOf(*TqApplyMessageDao::instance()->SelectWhere({}).at(0)), fieldsOf(*narrowed));
}

TEST(StoredFormat, AnOlderFileGainsColumnsAndIndexesAndKeepsItsRows) {
    test::startPlatformServices();
    file()->Exec("CREATE TABLE tq_group_member(id INTEGER PRIMARY KEY AUTOINCREMENT,groupId INTEGER,userId TEXT,"
                 "userName TEXT,UNIQUE(groupId,userId));"
                 "CREATE INDEX GroupIdIdx ON tq_group_member(groupId);"
                 "INSERT INTO tq_group_member VALUES (1, 7, '1002', 'Wei')");
    test::bindTables<TqGroupMemberDao>();

    const auto member = TqGroupMemberDao::instance()->SelectByGroupIdAndUserId(7, "1002");
    ASSERT_TRUE(member);
    EXPECT_EQ(fieldsOf(*member),
              fieldsOf(TqGroupMember{.id = 1, .groupId = 7, .userId = "1002", .userName = "Wei", .isActivate = true}));
    EXPECT_THAT(storedSchema(), testing::Contains("CREATE INDEX MemberIdx ON tq_group_member(userId)"));
    EXPECT_FALSE(test::logText().contains("failed"));
}

TEST(StoredFormat, AWriterKilledInMidBatchLeavesWholeBatches) {
    constexpr int kBatch = 500;
    auto* messages = TqImMessageDao::instance();
    const int status = test::inEarlierRun([messages] {
        test::bindTables<TqImMessageDao>();
        // Reads of this table see the rows of an open transaction, which tells when one is half done.
        std::thread([messages] {
            while (true) {
                if (const int count = messages->CountWhere({}); count > 2 * kBatch && count % kBatch != 0)
                    ::kill(::getpid(), SIGKILL);
            }
        }).detach();
        for (int64_t id = 0; id < 1000 * kBatch;) {
            Rows<TqImMessage> batch;
            for (; batch.size() < kBatch; ++id)
                batch.push_back(std::make_shared<TqImMessage>(TqImMessage{.msgId = id, .sequence = id}));
            messages->InsertList(batch);
        }
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    test::startPlatformServices();
    test::bindTables<TqImMessageDao>();
    EXPECT_GE(messages->CountWhere({}), 2 * kBatch);
    EXPECT_EQ(messages->CountWhere({}) % kBatch, 0);
}
