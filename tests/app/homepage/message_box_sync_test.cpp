#include "app/homepage/message_box_sync.h"

#include "store/settings/config_biz.h"
#include "store/tables/message_box_table.h"
#include "tests/support/platform/platform.h"
#include "tests/support/test.h"

#include <QSignalSpy>

using sandbox::Desk;
using sandbox::kEmployee;

namespace {

class MessageBox : public testing::Test {
protected:
    MessageBox() {
        platform.signIn(kEmployee);
        sync.emplace(kEmployee);
        QObject::connect(&*sync, &MessageBoxSync::unreadStateKnown, [this](bool hasUnread) { dot = hasUnread; });
        QObject::connect(&*sync, &MessageBoxSync::textNoticeArrived,
                         [this](qint64, const QString& title) { announced << title; });
    }

    /// Gives the state of the dot.
    bool poll() {
        dot.reset();
        sync->pollMessageHint();
        EXPECT_EVENTUALLY(dot.has_value());
        return dot.value_or(false);
    }

    size_t pagesFetched() { return platform.http().requests(Desk::kIncremental).size(); }
    static int64_t setting(const char* key) { return CUserConfigBiz::instance()->getInt64(key); }

    test::Platform platform;
    KVNDB::TqAimsgboxmsgsDao& table = *KVNDB::TqAimsgboxmsgsDao::instance();
    std::optional<MessageBoxSync> sync;
    std::optional<bool> dot;
    QStringList announced;
};

TEST_F(MessageBox, StoresNoticesAndAnnouncesThePlainTextsOnce) {
    EXPECT_FALSE(poll());
    const int64_t text = platform.desk().post(kEmployee, "text", "hello");
    const int64_t link = platform.desk().post(kEmployee, "link", "hello", "https://example.com/");
    platform.desk().post(sandbox::kColleague, "not mine", "hello");

    sync->pollMessageHint();
    EXPECT_TRUE(poll());
    ASSERT_TRUE(table.SelectByMsgId(link));
    EXPECT_EQ(table.SelectByMsgId(link)->linkUrl, "https://example.com/");
    EXPECT_EQ(table.CountWhere({}), 2);

    platform.desk().withdraw(kEmployee, text);
    platform.desk().withdraw(kEmployee, link);
    ASSERT_EVENTUALLY(!poll());
    EXPECT_EQ(table.CountWhere({}), 0);
    EXPECT_EQ(announced, QStringList{"text"});
    EXPECT_EQ(pagesFetched(), 2);
}

TEST_F(MessageBox, AFailedPageIsFetchedAgainFromTheLastOneStored) {
    std::vector<int64_t> ids(1001);
    for (int64_t& id : ids)
        id = platform.desk().post(kEmployee, "link", "", "https://example.com/");
    platform.http().intercept(Desk::kIncremental, [](const sandbox::HttpRequest& request, const auto& proceed) {
        return request.parameter("cursor") == "0" ? proceed() : sandbox::HttpResponse::error(500);
    });
    EXPECT_TRUE(poll());
    EXPECT_EQ(table.CountWhere({}), 1000);
    EXPECT_EQ(setting(TQ_USER_KEY_MSG_BOX_CURSOR), ids[999]);
    EXPECT_EQ(setting(TQ_USER_KEY_MSG_BOX_LAST_VERSION), 0);

    platform.http().intercept(Desk::kIncremental, nullptr);
    ASSERT_EVENTUALLY(poll() && table.CountWhere({}) == 1001);
    EXPECT_EQ(setting(TQ_USER_KEY_MSG_BOX_LAST_VERSION), ids.back());
}

TEST_F(MessageBox, APollWaitsForTheUsersSettingsWithoutHoldingUpTheWindow) {
    const auto hints = [this] { return platform.http().requests(Desk::kPollHint); };
    CUserConfigBiz& settings = *CUserConfigBiz::instance();
    settings.setInt64(TQ_USER_KEY_MSG_BOX_LAST_VERSION, 5);
    // Those of whoever signed in before are still open, and this user's open goes on.
    settings.openForUser(sandbox::kColleague);
    settings.setInt64(TQ_USER_KEY_MSG_BOX_LAST_VERSION, 77);
    std::optional<CUserConfigBiz::Opening> opening(std::in_place, settings, kEmployee);
    sync.emplace(kEmployee);
    const size_t before = hints().size();
    sync->pollMessageHint();
    EXPECT_FALSE(test::waitFor([&] { return hints().size() > before; }, std::chrono::milliseconds(300)));

    settings.openForUser(kEmployee);
    opening.reset();
    ASSERT_EVENTUALLY(hints().size() > before);
    EXPECT_EQ(hints().back().parameter("lastVersion"), "5");
    EXPECT_EQ(hints().size(), before + 1);
}

TEST_F(MessageBox, TheTableDecidesWhenTheServerCountsNothing) {
    ASSERT_TRUE(table.Insert(KVNDB::TqAimsgboxmsgs{.msgId = 7}));
    EXPECT_TRUE(poll());
}

} // namespace
