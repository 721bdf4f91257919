#include "base/global_config.h"
#include "base/log.h"
#include "base/server_url_config.h"
#include "tests/support/app_file.h"
#include "tests/support/child_process.h"
#include "tests/support/test.h"

#include <QDir>
#include <QSettings>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString installedAppFile() {
    return KVNGlobalConfig::appDirPath() + "app.dat";
}

/// Whether `path` is another file than the one that `seen`, a hard link made earlier, still holds: each write of the
/// settings file puts a new one in its place.
bool isReplaced(const QString& path, const QString& seen) {
    struct stat now {};
    struct stat before {};
    return ::stat(QFile::encodeName(path).constData(), &now) != 0 ||
           ::stat(QFile::encodeName(seen).constData(), &before) != 0 || now.st_ino != before.st_ino;
}

} // namespace

TEST(GlobalConfig, FreshHomeGetsItsPrivateFolders) {
    const KVNGlobalConfig config;
    const QDir data(config.dataDirPath());
    for (const char* folder : {"log/dump", "temp", "file_cache", "local_mcps", "avatars", "icons", "node_cache"})
        EXPECT_TRUE(data.exists(folder)) << folder;
    EXPECT_FALSE(QFile::permissions(data.path()) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther));
    EXPECT_EQ(config.nodeCachePath(), data.filePath("node_cache"));
    EXPECT_EQ(config.localAesKey().size(), 16u);
    EXPECT_EQ(ServerUrlConfig::instance()->get(URL_ALLOT_PORT), "13003");
}

TEST(GlobalConfig, SettingsAndTheChosenEnvironmentSurviveARestart) {
    const QByteArray installed = test::readFile(installedAppFile());
    {
        KVNGlobalConfig config;
        config.setLastTenantInfo("a", "甲");
        config.setLastTenantInfo("b", "2");
        config.setSetting("userinfo", "old");
        config.updateEnvs("add", "lab", {{"key", "lab"}, {"url", "http://lab.test:81/"}});
        config.setSetting("userenv", "lab");
        EXPECT_EQ(config.currentEnvKey(), "online");
    }
    KVNGlobalConfig config;
    EXPECT_EQ(config.lastTenantValue("a"), "甲");
    EXPECT_EQ(config.getSetting("userinfo"), "");
    EXPECT_EQ(config.getSetting("rememberpwd"), "false");
    EXPECT_EQ(config.getFullUrl("/a"), "http://lab.test:81/a");
    EXPECT_EQ(ServerUrlConfig::instance()->get(URL_ALLOT_SERVER), "lab.test");
    EXPECT_EQ(ServerUrlConfig::instance()->get(URL_ALLOT_PORT), "21007");

    config.updateEnvs("remove", "lab", {});
    EXPECT_EQ(KVNGlobalConfig().currentEnvKey(), "online");
    EXPECT_EQ(test::readFile(installedAppFile()), installed);
}

TEST(GlobalConfig, LeavesTheSettingsFileAloneWhenAValueIsUnchanged) {
    KVNGlobalConfig config;
    config.setSetting("pagetitle", "甲");
    const QString file = config.dataDirPath() + "/cfg.dat";
    const QString seen = file + ".seen";
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(seen).constData()), 0);

    config.setSetting("pagetitle", "甲");
    EXPECT_FALSE(isReplaced(file, seen));
    // An empty value is still written when the key has none yet.
    config.setSetting("pageicon", "");
    EXPECT_TRUE(isReplaced(file, seen));
    EXPECT_TRUE(QSettings(file, QSettings::IniFormat).contains("pageicon"));
    config.setSetting("pagetitle", "乙");
    EXPECT_EQ(config.getSetting("pagetitle"), "乙");
}

TEST(GlobalConfig, TheUsersAppFileOverlaysTheInstalledOneKeyByKey) {
    const QString own = KVNGlobalConfig::instance()->userAppFilePath();
    test::patchAppFile({{"ca-file", "extra.pem"}}, QFileInfo(own).path());
    test::patchAppFile(test::environmentAt("http://own.test:82/"), QFileInfo(own).path());
    const KVNGlobalConfig config;
    EXPECT_EQ(config.baseUrl(), "http://own.test:82/");
    EXPECT_EQ(config.app().caFile, QFileInfo(own).dir().filePath("extra.pem"));
    EXPECT_EQ(config.app().name, "Tessaline");
    EXPECT_EQ(config.localAesKey().size(), 16u);
}

TEST(GlobalConfig, NeverOverwritesAnAppFileItCannotParse) {
    KVNGlobalConfig config;
    test::writeFile(config.userAppFilePath(), "{ damaged");
    config.updateEnvs("add", "lab", {{"key", "lab"}});
    EXPECT_EQ(test::readFile(config.userAppFilePath()), "{ damaged");
}

TEST(GlobalConfig, TrustsRealSubdomainsAndNoLookAlikes) {
    test::patchAppFile(test::environmentAt("https://www.example.com/"));
    test::patchAppFile({{"trusted-domains", QJsonArray{" HTTPS://Partner.com.cn:8443/x "}}});
    const KVNGlobalConfig config;

    for (const char* url : {"https://example.com", "http://a.b.EXAMPLE.com:8/x", "https://cdn.partner.com.cn/"})
        EXPECT_TRUE(config.isTrustedHost(url)) << url;
    for (const char* url : {"https://ample.com", "https://example.com:x@evil.test", "https://evil.test?.example.com",
                            "https://evil.test\\@example.com/", "https://example.com.evil.test/",
                            "https://other.com.cn/", "file://example.com/etc/passwd", ""})
        EXPECT_FALSE(config.isTrustedHost(url)) << url;
    EXPECT_EQ(KVNGlobalConfig::mainDomainOf("http://127.0.0.2:80/"), "127.0.0.2");

    EXPECT_TRUE(config.containsBaseUrl("http://WWW.example.com/page"));
    EXPECT_FALSE(config.containsBaseUrl("https://evil.test/?https://www.example.com/"));
    EXPECT_TRUE(config.isTrustedUrl("https://www.example.com/ai-open-platform/?noNav=1#/search"));
    EXPECT_FALSE(config.isTrustedUrl("https://evil.test/?https://www.example.com/ai-open-platform/?noNav=1#/search"));
}

TEST(GlobalConfig, FormatsSizesWithStrictThresholds) {
    const std::pair<qint64, QString> cases[] = {
        {-1, "-1B"}, {1024, "1024B"}, {1025, "1.00K"}, {1048576, "1024.00K"}, {1610612736, "1.50G"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(KVNGlobalConfig::formatFileSize(bytes), text);
}

TEST(Log, DropsWhatComesEarlyOrLow) {
    LOG_ERROR("too early");
    LogHolder::instance()->LoggerSetup(2);
    LOG_DEBUG("too low");
    LOG_INFO("{} {{}}", QString("你好"));
    EXPECT_THAT(test::logText().toStdString(),
                testing::MatchesRegex(R"(\[[-0-9 :.]+\]\[info\]\[tid:[0-9]+\]:你好 \{\}.)"));
}

TEST(Log, OutlivesStaticDestruction) {
    test::ChildProcess child(test::builtPath("base_peer"), {"log-at-exit"});
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(test::logText().contains("last words"));
}

TEST(CrashHandler, ACrashLeavesAReport) {
    test::ChildProcess child(test::builtPath("base_peer"), {"crash"});
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    const QFileInfoList reports = QDir(KVNGlobalConfig::instance()->logPath() + "dump").entryInfoList(QDir::Files);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_THAT(test::readFile(reports[0].filePath()).toStdString(), testing::ContainsRegex("^SIGSEGV.*base_peer"));
}
