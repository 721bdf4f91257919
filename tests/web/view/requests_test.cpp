#include "base/global_config.h"
#include "base/user_paths.h"
#include "net/http/proxy_manager.h"
#include "tests/web/view/site.h"
#include "web/bridge/browser_cookies.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QJsonDocument>
#include <QtTest/QSignalSpy>

#include <future>

namespace {

using test::evaluate;
using testing::HasSubstr;

class Requests : public test::Site {
protected:
    static void follow(KVNCefView& view, const QString& url) {
        test::act(view, QString("Object.assign(document.createElement('a'), {href: '%1'}).click()").arg(url));
    }
};

TEST_F(Requests, OnlyWebMailAndMiniAppLinksReachTheDesktop) {
    const auto view = open(at(home, "page"));
    // Sees what the engine would open by itself.
    QFileDialog desktop;
    const QSignalSpy openedByEngine(&desktop, &QFileDialog::urlSelected);
    QDesktopServices::setUrlHandler("ssh", &desktop, "urlSelected");
    follow(*view, "ssh://host/");
    view->navigate("ssh://scripted/");
    drain(*view);
    follow(*view, "file:///bin/sh");
    const QStringList handedOver{at(foreign, "page"), "mailto:a@example.com", "miniapp://open/7"};
    for (const QString& url : handedOver) {
        follow(*view, url);
        ASSERT_EVENTUALLY(opened.contains(url)) << url.toStdString();
    }
    EXPECT_EQ(opened, handedOver);
    EXPECT_EQ(view->url(), at(home, "page"));

    follow(*view, "/page?own");
    ASSERT_IN_PAGE(*view, "location.search === '?own'");
    home.route("/away", Response::redirect(foreign.url("page?redirected")));
    follow(*view, "/away");
    ASSERT_IN_PAGE(*view, "location.search === '?redirected'");
    view->navigate(at(foreign, "page?scripted"));
    ASSERT_IN_PAGE(*view, "location.search === '?scripted'");
    EXPECT_TRUE(openedByEngine.isEmpty());
    EXPECT_EQ(opened, handedOver);
}

TEST_F(Requests, AWebPopupBecomesAnUnansweredOpenUrlCall) {
    std::vector<KVNWebJSData> calls;
    probe->registerGuiMethod("openUrl", [&](const KVNWebJSDataPtr& call) { calls.push_back(*call); });
    KVNJSProcessManager::instance()->registerModule("system", probe);
    const auto view = open(at(home, "page"));
    const std::string search = home.url("ai-open-platform/?noNav=1#/search");
    evaluate(*view, "open('mailto:a@example.com'), open('ssh://host/'), open('https://example.com/'), 0");
    ASSERT_EVENTUALLY(calls.size() == 1);
    evaluate(*view, QString("open('%1'), 0").arg(search.c_str()));
    ASSERT_EVENTUALLY(calls.size() == 2);

    EXPECT_EQ(calls[0].params, R"({"inner":false,"url":"https://example.com/"})");
    EXPECT_EQ(calls[1].params, R"({"inner":true,"url":")" + search + "\"}");
    EXPECT_TRUE(calls[0].noAnswer);
    EXPECT_EQ(calls[0].handlerKey, view->handlerId());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(Requests, TheStaticHostsFilesComeFromTheEnvironment) {
    home.route("/statics/app/main.js", Response::text("window.loaded = true", "text/javascript"));
    home.route("/plain", Response::text("untouched"));
    home.route("/top", page("<script src='https://static.korvane.example/app/main.js?v=1'></script>"));
    const auto view = open(at(home, "top"));
    EXPECT_EQ(evaluate(*view, "window.loaded"), "true");
    EXPECT_EQ(home.requests("/statics/*").at(0).parameter("v"), "1");
    EXPECT_EQ(evaluate(*view, "xhr('/plain?from=https://static.korvane.example/x')"), "untouched");
}

TEST_F(Requests, MocksAnswerPagesAndResourcesWithoutCookiesOrBodies) {
    foreign.route("/mock-page", page("<title>mocked</title>"));
    foreign.route("/mock-data", Response::text("\xB0\xE6\xB1\xBE", "text/plain; charset=GBK"));
    home.route("/api/real", Response::text("real"));
    const QJsonObject table{{"/api/real", "direct"},
                            {"api/.*", at(foreign, "mock-data")},
                            {"dead$", "http://127.0.0.1:1/"},
                            {"start$", at(foreign, "mock-page")}};
    test::writeFile(DirHelper::documentsLocation() + "/kvn-dev/moc.dat", QJsonDocument(table).toJson());
    KVNJSProcessManager::instance()->reloadMocConfig();

    const auto view = open(at(home, "start"));
    ASSERT_IN_PAGE(*view, "document.title === 'mocked'");
    EXPECT_EQ(evaluate(*view, "location.href"), at(home, "start"));
    EXPECT_EQ(evaluate(*view, "call('probe', 'echo', 'trusted')"), "trusted");
    EXPECT_EQ(evaluate(*view, "xhr('/api/real')"), "real");
    EXPECT_EQ(evaluate(*view, "xhr('/dead')"), "failed");
    EXPECT_EQ(evaluate(*view, "xhr('/api/data', 'POST')"), "版本");
    EXPECT_EQ(foreign.requests("/mock-data").at(0).method, "POST");
    EXPECT_EQ(foreign.requests("/mock-data").at(0).body, "");
}

TEST_F(Requests, AnAuthenticatingProxyWorksAndItsPasswordStaysOutOfTheLog) {
    foreign.route("/proxied", [](const sandbox::HttpRequest& request) {
        if (request.header("proxy-authorization") == "Basic " + QByteArray("ann:s3cret").toBase64().toStdString())
            return page("<title>through the proxy</title>");
        Response challenge = Response::error(407);
        challenge.headers.emplace_back("Proxy-Authenticate", "Basic realm=\"test\"");
        return challenge;
    });
    KVNProxyManager::instance()->saveManualProxy("127.0.0.2", QString::number(foreign.port()), "ann", "s3cret");
    const auto view = open("http://made-up.example/proxied");
    ASSERT_EVENTUALLY(view->title() == "through the proxy");
    EXPECT_THAT(test::logText().toStdString(), AllOf(HasSubstr("moc proxy: 127.0.0.2:"), Not(HasSubstr("s3cret"))));

    // The login cookies go to every host of the main domain, and to no other.
    writeGlobalCookieForMainDomain("http://login.made-up.example/", {{"token", "1"}});
    ASSERT_IN_PAGE(*view, "document.cookie === 'token=1'");
    load(*view, "http://other.example/proxied");
    EXPECT_EQ(evaluate(*view, "document.cookie"), "");
}

TEST_F(Requests, CookiesAreStoredBeforeTheFirstPageAndClearedAgain) {
    auto writer = std::async(std::launch::async, [url = home.url()] {
        writeGlobalCookieForMainDomain(url, {{"__Secure-refused", "1"}, {"token", "a=b"}});
    });
    ASSERT_EVENTUALLY(writer.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    EXPECT_THAT(test::logText().toStdString(), Not(HasSubstr("timeout after 5s")));
    const auto view = open(at(home, "page"));
    EXPECT_EQ(home.requests("/page").at(0).header("cookie"), "token=a=b");

    clearGlobalCookies();
    ASSERT_IN_PAGE(*view, "document.cookie === ''");
}

TEST_F(Requests, ACertificateOfAnUnknownAuthorityFails) {
    const auto view = open(at(home, "page"));
    home.clearRequests();
    view->load(home.secureUrl("page").c_str());
    ASSERT_IN_PAGE(*view, "location.protocol === 'chrome-error:'");
    EXPECT_TRUE(home.requests("/page").empty());
}

TEST_F(Requests, TheVersionLabelShowsTheLocalApplicationsVersion) {
    test::writeFile(KVNGlobalConfig::appDirPath() + "/homepage/ai-agent-new/portal_version", "1.2'\";x=1//\r\n");
    home.route("/ai-agent-new/", page());
    const auto view = open(at(home, "ai-agent-new/?inPc=1#/home"));
    KVNJSProcessManager::instance()->GetHandlerByKey(view->handlerId())->ShowJsVersion();
    ASSERT_IN_PAGE(*view,
                   R"(getComputedStyle(document.documentElement, '::after').content === `"版本号:1.2'\\";x=1//"`)");
}

class WithAuthority : public test::Site {
protected:
    WithAuthority()
        : Site({{"ca-file",
                 test::writeFile(test::scratchPath("ca.pem"), sandbox::HttpServer::caCertificate().c_str())}}) {}
};

TEST_F(WithAuthority, ItsCertificatesAreAcceptedForTheHostThatTheyName) {
    const QString url = home.secureUrl("page").c_str();
    const auto view = open(url);
    EXPECT_EQ(evaluate(*view, "call('probe', 'echo', 'secure')"), "secure");
    view->load(QString(url).replace("127.0.0.1", "localhost"));
    ASSERT_IN_PAGE(*view, "location.protocol === 'chrome-error:'");
}

} // namespace
