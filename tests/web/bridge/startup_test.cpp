#include "base/global_config.h"
#include "base/single_app.h"
#include "tests/support/test.h"
#include "web/bridge/web_view_helper.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest/QSignalSpy>

namespace {

TEST(BrowserStartup, DropsAnOversizedLogAndLetsOnlyTheFirstInstanceCarryOn) {
    const QString log = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/log/" +
                        KVNGlobalConfig::instance()->app().version + "/cef.log";
    QFile::resize(test::writeFile(log, "old"), 20 * 1024 * 1024 + 1);
    ASSERT_EQ(KVNWebViewHelper::init(), KVNWebViewHelper::kCarryOn);
    EXPECT_FALSE(QFile::exists(log));

    const QSignalSpy woken(SingleApp::instance(), &SingleApp::newInstanceCreated);
    EXPECT_EQ(KVNWebViewHelper::init(), 0);
    ASSERT_EVENTUALLY(woken.size() == 1);
}

TEST(BrowserStartup, AFailureGivesAnExitCodeThatSaysSo) {
    const QString cache = KVNGlobalConfig::instance()->browserCachePath(false);
    QDir(cache).removeRecursively();
    test::writeFile(cache, "a file in the folder's place");
    EXPECT_GT(KVNWebViewHelper::init(), 0);
}

} // namespace
