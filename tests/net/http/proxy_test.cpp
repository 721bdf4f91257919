#include "base/global_config.h"
#include "net/http/proxy_manager.h"
#include "tests/net/http/http_fixture.h"
#include "tests/support/child_process.h"

#include <QFile>

#include <fmt/format.h>

using namespace testing;

namespace {

/// The foreign server plays the proxy: it is asked for absolute URLs.
class Proxy : public HttpTest {
protected:
    bool testAndSave() { return KVNProxyManager::instance()->testAndSaveProxy("127.0.0.2", port, "ann", "hunter2"); }

    const QString port = QString::number(foreign.port());
};

TEST_F(Proxy, ASavedProxyCarriesTheRequestsOfANewProcess) {
    ASSERT_TRUE(testAndSave());
    const QString file = KVNProxyManager::proxyFilePath();
    EXPECT_FALSE(test::readFile(file).contains("hunter2"));
    EXPECT_FALSE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther));

    const QString program = KVNGlobalConfig::appDirPath() + "/http_peer";
    ASSERT_TRUE(QFile::copy(test::builtPath("http_peer"), program));
    test::ChildProcess peer(program, {QString::fromStdString(server.url("later"))});
    ASSERT_TRUE(peer.waitForFinished());
    const HttpRequest proxied = foreign.requests("/later").at(0);
    EXPECT_EQ(proxied.target, server.url("later"));
    EXPECT_EQ(proxied.header("proxy-authorization"), "Basic " + QByteArray("ann:hunter2").toBase64().toStdString());

    ASSERT_TRUE(ZRHttpRequest().SyncSendRequest(server.url("transfer"), false, {}, {}, {}, 0));
    EXPECT_EQ(foreign.requests("/transfer").at(0).header("proxy-authorization"), "");
    EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(Proxy, OneThatFailsItsTestIsNotSaved) {
    foreign.route("*", HttpResponse::error(407));
    EXPECT_FALSE(testAndSave());
    foreign.stop();
    EXPECT_FALSE(testAndSave());
    EXPECT_FALSE(KVNProxyManager::instance()->isProxyActive());
}

TEST_F(Proxy, AResetGoesDirectNowAndToTheSystemsProxyAtTheNextStart) {
    qputenv("http_proxy", foreign.url().c_str());
    KVNProxyManager::instance()->resetProxy();
    ASSERT_TRUE(KVNHttpRequest().SyncSendRequest(server.url(), false, {}, {}, {}, 0));
    EXPECT_THAT(foreign.requests(), IsEmpty());
    EXPECT_TRUE(KVNProxyManager().isProxyActive());
}

TEST_F(Proxy, ReadsTheFileAndTheEnvironment) {
    const struct {
        const char* file;
        const char* variable;
        const char* expected;
    } cases[] = {
        {"", "", "0 :::"},
        {"", "box", "1 box:80::"},
        {"", "http://u:p@box:8/", "1 box:8::"},
        {"ProxyConfigType=0", "box", "0 :::"},
        {"ProxyConfigType=1", "box", "0 :::"},
        {"proxyconfigtype=1\nPROXYIP=hand\nProxyPwd=plain", "box", "1 hand:::plain"},
        {"ProxyConfigType=1\nProxyIp=socks\nProxyPort=9\nProxyType=3", "", "3 socks:9::"},
    };
    for (const auto& [file, variable, expected] : cases) {
        // A size of its own each time, or QSettings may take the file for unchanged.
        static QByteArray padding;
        test::writeFile(KVNProxyManager::proxyFilePath(), file + padding.append(100, '\n'));
        qputenv("https_proxy", variable);
        const ProxyConfig config = KVNProxyManager().config();
        EXPECT_EQ(fmt::format("{} {}:{}:{}:{}", config.type, config.host, config.port, config.user, config.password),
                  expected);
        EXPECT_EQ(config.isActive(), config.type == 1);
    }
}

} // namespace
