#include "base/files.h"
#include "store/database/database_manager.h"
#include "store/settings/config_biz.h"
#include "store/tables/config_tables.h"
#include "tests/support/earlier_run.h"
#include "tests/support/test.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <barrier>
#include <memory>
#include <optional>
#include <thread>

using namespace KVNDB;
using KVNPlatform::KVNDatabaseManager;

namespace {

CGlobalConfigBiz& global() {
    return *CGlobalConfigBiz::instance();
}

CUserConfigBiz& user() {
    return *CUserConfigBiz::instance();
}

QString globalPath(const char* fileName) {
    return QString::fromStdString(KVNDatabaseManager::DatabasePath(kGlobalUserKey, fileName));
}

void writeEarlierFile() {
    TqGlobalconfigDao::instance()->SetUser(kGlobalUserKey, kEarlierGlobalConfigFile);
    TqGlobalconfigDao::instance()->GetDatabase()->Exec("INSERT INTO tq_globalconfig VALUES ('a', 'old'), ('b', 'old')");
}

} // namespace

TEST(Config, ConvertsTexts) {
    global().setString("empty", "");
    global().setString("word", "true");
    global().setString("number", "-12x");
    global().setBool("flag", true);
    EXPECT_EQ(global().getString("empty", "fallback"), "");
    EXPECT_EQ(global().getInt64("empty", 7), 7);
    EXPECT_TRUE(global().getBool("missing", true));
    EXPECT_FALSE(global().getBool("word", true));
    EXPECT_EQ(global().getInt64("number"), -12);
    EXPECT_EQ(global().getString("flag"), "1");

    EXPECT_EQ(global().getAppId(), "tessaline");
    global().setString("appbranch", "Edu");
    EXPECT_TRUE(global().isAppBranch("eDU"));
}

TEST(Config, ChangesSurviveARestartAndUsersStayApart) {
    ASSERT_EQ(0, test::inEarlierRun([] {
                  global().open();
                  user().openForUser("1001");
                  for (CConfigBiz* store : std::initializer_list<CConfigBiz*>{&global(), &user()}) {
                      store->setInt64("kept", 1);
                      store->setInt64("kept", INT64_MIN);
                      store->setBool("removed", true);
                      store->remove("removed");
                      store->setCachedValue("cached", "1");
                      store->setString("", "1");
                  }
              }));
    test::startPlatformServices();
    global().open();
    user().openForUser("1001");
    for (const CConfigBiz* store : std::initializer_list<CConfigBiz*>{&global(), &user()}) {
        EXPECT_EQ(store->getInt64("kept"), INT64_MIN);
        for (const char* key : {"removed", "cached", ""})
            EXPECT_EQ(store->getString(key, "none"), "none") << key;
    }
    user().openForUser("1002");
    EXPECT_EQ(user().getString("kept", "none"), "none");
}

TEST(Config, WhatIsReadWhileTheFileOpensInTheBackgroundWaitsForIt) {
    ASSERT_EQ(0, test::inEarlierRun([] {
                  global().open();
                  global().setString("stored", "yes");
              }));
    test::startPlatformServices();
    // Another thread asks before, during and after the start of the open.
    std::atomic<bool> sawIt = false;
    std::atomic<bool> done = false;
    std::jthread reader([&] {
        while (!done && !sawIt)
            sawIt = global().getString("stored") == "yes";
    });
    global().openInBackground();
    EXPECT_EQ(global().getString("stored"), "yes");
    EXPECT_EVENTUALLY(sawIt.load());
    done = true;
    global().setString("written", "too");
    EXPECT_EQ(TqGlobalconfigexDao::instance()->SelectByGkey("written")->value, "too");
}

TEST(Config, TakesOverTheEarlierFileWithoutOverwriting) {
    ASSERT_EQ(0, test::inEarlierRun([] {
                  global().open();
                  global().setString("b", "new");
                  writeEarlierFile();
              }));
    test::startPlatformServices();
    global().open();
    EXPECT_EQ(global().getString("a") + global().getString("b"), "oldnew");
    EXPECT_FALSE(fileExists(globalPath(kEarlierGlobalConfigFile)));
}

TEST(Config, KeepsAnEarlierFileThatCannotBeReadAside) {
    test::startPlatformServices();
    const QString path = test::writeFile(globalPath(kEarlierGlobalConfigFile), test::randomBytes(8192));
    global().open();
    const QStringList kept = QFileInfo(path).dir().entryList({QFileInfo(path).fileName() + ".damaged-*"});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(test::readFile(QFileInfo(path).dir().filePath(kept[0])), test::randomBytes(8192));
}

TEST(Config, TakesOverTheEarlierFileInPlaceOfADamagedOne) {
    test::startPlatformServices();
    writeEarlierFile();
    test::writeFile(globalPath(kGlobalConfigFile), test::randomBytes(8192));
    global().open();
    EXPECT_EQ(global().getString("a"), "old");
    EXPECT_FALSE(fileExists(globalPath(kEarlierGlobalConfigFile)));
}

TEST(Config, RacingWritersLeaveCacheAndTableAlike) {
    constexpr int kWriters = 4;
    constexpr int kKeys = 200;
    test::startPlatformServices();
    global().open();
    std::barrier start(kWriters);
    std::vector<std::jthread> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        writers.emplace_back([&start, writer] {
            for (int key = 0; key < kKeys; ++key) {
                start.arrive_and_wait();
                global().setInt64(std::to_string(key), writer);
            }
        });
    }
    writers.clear();

    const auto rows = TqGlobalconfigexDao::instance()->SelectWhere({});
    EXPECT_EQ(std::ssize(rows), kKeys);
    for (const auto& row : rows)
        EXPECT_EQ(global().getString(row->gkey), row->value);
}

TEST(Config, TheUserSettingsKnowWhomTheyAreOpenForAndOpensTakeTurns) {
    test::startPlatformServices();
    user().openForUser("1001");
    user().setInt64("org", 1);
    std::atomic<int> nextUsersTasks = 0;
    {
        const CUserConfigBiz::Opening next(user(), "1002");
        user().whenOpenFor("1002", [&] { ++nextUsersTasks; });
        bool ranAtOnce = false;
        user().whenOpenFor("1001", [&] { ranAtOnce = true; });
        EXPECT_TRUE(ranAtOnce);
        // The user who is open does not wait for the next one's open; another gets nothing.
        int64_t read = 0;
        EXPECT_TRUE(user().useFor("1001", [&] { read = user().getInt64("org"); }));
        EXPECT_EQ(read, 1);
        EXPECT_FALSE(user().useFor("1003", [] { ADD_FAILURE(); }));

        // While a reader holds them, opens wait; then an overtaken one leaves them to the newer, whichever comes first.
        std::promise<void> reading;
        std::promise<void> release;
        std::jthread reader([&] {
            user().useFor("1001", [&] {
                reading.set_value();
                release.get_future().wait();
            });
        });
        reading.get_future().wait();
        std::atomic<bool> overtaken = false;
        std::jthread older([&] { user().openForUser("1003", [&] { return !overtaken; }); });
        std::jthread newer([] { user().openForUser("1002"); });
        EXPECT_EQ(user().uid(), "1001");
        overtaken = true;
        release.set_value();
        for (std::jthread* thread : {&reader, &older, &newer})
            thread->join();
        EXPECT_EQ(user().uid(), "1002");
        EXPECT_EQ(user().getString("org", "none"), "none");
        EXPECT_EQ(nextUsersTasks, 0);
    }
    EXPECT_EQ(nextUsersTasks, 1);
}

TEST(Config, AUserTaskWhoseOpenDoesNotComeIsDroppedUnrun) {
    test::startPlatformServices();
    user().openForUser("1001");
    const auto taskHolding = [](std::weak_ptr<int>& held) {
        auto owned = std::make_shared<int>();
        held = owned;
        return [owned] { ADD_FAILURE() << "ran for a sign-in that did not open"; };
    };
    std::weak_ptr<int> unannounced;
    user().whenOpenFor("1002", taskHolding(unannounced));
    EXPECT_TRUE(unannounced.expired());

    std::weak_ptr<int> overtaken;
    {
        const CUserConfigBiz::Opening older(user(), "1002");
        std::optional<CUserConfigBiz::Opening> newer(std::in_place, user(), "1002");
        user().whenOpenFor("1002", taskHolding(overtaken));
        newer.reset();
        EXPECT_FALSE(overtaken.expired());
    }
    EXPECT_TRUE(overtaken.expired());
    // Nothing left over runs once that user's settings do open.
    user().openForUser("1002");
}
