#include "net/http/api_request.h"
#include "tests/net/http/http_fixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QThreadPool>

using namespace testing;

namespace {

class Request : public HttpTest {
protected:
    void trustTheSandbox() {
        const QByteArray pem = QByteArray::fromStdString(sandbox::HttpServer::caCertificate());
        test::patchAppFile({{"ca-file", test::writeFile(test::scratchPath("ca.pem"), pem)}});
    }

    static bool get(const std::string& url) {
        return KVNHttpRequest().SyncSendRequest(url, false, kCookies, {}, {}, 0, "csrf");
    }
};

using ApiRequest = HttpTest;

TEST_F(Request, SendsWhatItIsGivenAndAcceptsAnyStatus) {
    KVNHttpRequest request;
    const std::string body("a\0b", 3);
    ASSERT_TRUE(request.SyncSendRequest(server.url("missing"), true, {{"b", "x y"}, {"a", "\"q=\""}},
                                        {{"Content-Type", "application/json"}}, body, -5, "csrf"));
    EXPECT_EQ(request.httpStatus(), 404);
    EXPECT_EQ(request.responseText(), "Error 404");
    EXPECT_EQ(lastRequest().body, body);
    EXPECT_THAT(lastRequest().headers, IsSupersetOf(http::Fields{{"cookie", "a=\"q=\"; b=x%20y;"},
                                                                 {"content-type", "application/json"},
                                                                 {"csrf-token", "csrf"},
                                                                 {"user-agent", "kvn_win"}}));

    server.route("/page", HttpResponse::text("<p>", "Text/HTML; charset=utf-8"));
    ZRHttpRequest transfer;
    ASSERT_TRUE(transfer.SyncSendRequest(server.url("page"), false, {}, {}, {}, 0));
    EXPECT_TRUE(transfer.IsHtmlContentType());
    EXPECT_EQ(lastRequest().header("user-agent"), "kvn curl quilmo");
}

TEST_F(Request, CapturesCookiesWithTheirPadding) {
    server.route("/", HttpResponse{.headers = {{"Set-Cookie", "token=YQ==; Path=/; HttpOnly; Domain=x"},
                                               {"set-cookie", "timeStamp=1; max-age=5"}}});
    KVNHttpRequest request;
    ASSERT_TRUE(request.SyncSendRequest(server.url(), false, {}, {}, {}, 0));
    EXPECT_EQ(request.GetResponseCookies(), (http::Fields{{"Domain", "x"}, {"timeStamp", "1"}, {"token", "YQ=="}}));
}

TEST_F(Request, RefusesAnUnknownAuthority) {
    EXPECT_FALSE(get(server.secureUrl()));
    EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(Request, TrustsTheConfiguredAuthorityOnlyForTheRightHost) {
    trustTheSandbox();
    EXPECT_TRUE(get(server.secureUrl()));
    EXPECT_TRUE(lastRequest().secure);
    EXPECT_FALSE(get("https://localhost:" + std::to_string(server.port())));
}

TEST_F(Request, CredentialsFollowARedirectOnlyOnTheSameHostAndSecurity) {
    trustTheSandbox();
    server.route("/go", [](const HttpRequest& request) { return HttpResponse::redirect(request.parameter("to")); });
    foreign.route("/back", HttpResponse::redirect(server.url("end")));
    const std::pair<std::string, bool> cases[] = {
        {server.url("go?to=/end"), true},
        {server.url("go?to=" + server.secureUrl("end")), true},
        {server.secureUrl("go?to=" + server.url("end")), false},
        {server.url("go?to=" + foreign.url("back")), false},
    };
    for (const auto& [url, kept] : cases) {
        ASSERT_TRUE(get(url));
        EXPECT_EQ(lastRequest().path, "/end");
        EXPECT_EQ(lastRequest().headers.count("cookie") + lastRequest().headers.count("csrf-token"), kept ? 2 : 0)
            << url;
    }
    EXPECT_THAT(foreign.requests().at(0).headers, Not(Contains(Key(AnyOf("cookie", "csrf-token")))));
}

TEST_F(Request, RedirectsKeepThePostOnlyWhenAskedAndCannotLoop) {
    server.route("/end", HttpResponse::text("end"));
    for (const auto& [status, method] : {std::pair(302, "GET"), std::pair(307, "POST")}) {
        server.route("/", HttpResponse::redirect("/end", status));
        KVNHttpRequest request;
        ASSERT_TRUE(request.SyncSendRequest(server.url(), true, {}, {}, "body", 0));
        EXPECT_EQ(request.responseText(), "end");
        EXPECT_EQ(lastRequest().method, method);
    }
    server.route("/", HttpResponse::redirect("/"));
    EXPECT_FALSE(get(server.url()));
}

TEST_F(Request, ReadsNoLocalFile) {
    const std::string url = "file://" + test::writeFile(target, "private").toStdString();
    server.route("/", HttpResponse::redirect(url));
    EXPECT_FALSE(get(url));
    EXPECT_FALSE(get(server.url()));
}

TEST_F(Request, GivesUpAfterItsTimeOut) {
    server.route("/", HttpResponse{.body = "slow", .stallAfter = 1});
    KVNHttpRequest request;
    EXPECT_FALSE(request.SyncSendRequest(server.url(), false, {}, {}, {}, 1));
    EXPECT_EQ(request.lastResult(), 28);
}

TEST_F(ApiRequest, IsJudgedByTheEnvelopeAlone) {
    const std::tuple<const char*, bool, const char*> cases[] = {
        {R"({"code":200})", true, ""},
        {R"({"code":200,"success":false,"msg":"no"})", false, "no"},
        {R"({"code":"200","success":true})", false, ""},
        {R"({"code":200,"success":"true"})", false, ""},
        {R"({"code":401,"msg":"x"})", false, "x"},
        {"<html>", false, ""},
    };
    KVNCommonApiRequest request("api");
    for (const auto& [body, succeed, message] : cases) {
        server.route("/api", HttpResponse{.status = 500, .body = body});
        EXPECT_EQ(request.exec(), QJsonDocument::fromJson(body).object());
        EXPECT_EQ(request.succeed(), succeed) << body;
        EXPECT_EQ(request.errorMessage(), message);
    }
    server.stop();
    EXPECT_TRUE(request.exec().isEmpty());
    EXPECT_EQ(request.errorMessage(), "请求服务失败.");
}

TEST_F(ApiRequest, ChoosesItsCookiesAndKeepsItsBodyOutOfTheLog) {
    test::startPlatformServices();
    KVNCommonApiRequest request("login");
    request.parameters = {{"password", "hunter2"}};
    request.exec();
    EXPECT_EQ(lastRequest().body, R"({"password":"hunter2"})");
    EXPECT_EQ(lastRequest().cookies, kCookies);
    EXPECT_THAT(test::logText().toStdString(), AllOf(HasSubstr("started..param"), Not(HasSubstr("hunter2"))));

    request.useOwnCookies = true;
    request.ownCookies = {{"own", "1"}};
    request.exec();
    EXPECT_EQ(lastRequest().cookies, request.ownCookies);

    request.withoutCookies = true;
    request.usePost = false;
    request.exec();
    EXPECT_EQ(lastRequest().method, "GET");
    EXPECT_THAT(lastRequest().cookies, IsEmpty());
}

TEST_F(ApiRequest, DropsTheAnswerOfADeletedRequest) {
    server.route("/api", HttpResponse{.body = R"({"code":200})", .stallAfter = 1});
    QObject receiver;
    QStringList answered;
    const auto start = [&](const QString& name) {
        auto request = std::make_unique<KVNCommonApiRequest>("api");
        QObject::connect(request.get(), &KVNCommonApiRequest::sigResponse, &receiver,
                         [&, name](bool succeed) { answered << (succeed ? name : "failed"); });
        request->start();
        return request;
    };
    QThreadPool::globalInstance()->setMaxThreadCount(2);
    const auto kept = start("kept");
    start("deleted").reset();
    ASSERT_EVENTUALLY(server.stalledCount() == 2);
    server.resumeStalled();
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_EVENTUALLY(!answered.isEmpty());
    EXPECT_EQ(answered, QStringList{"kept"});
}

TEST_F(ApiRequest, FetchesAFileThroughTheGateway) {
    server.route("/rivivi-cgw/aiapps/oa/report/AiHelper/getFile", [](const HttpRequest& request) {
        const nlohmann::json fileUrl = request.json()["fileUrl"];
        return fileUrl.is_string() ? HttpResponse::text(fileUrl.get<std::string>() + request.cookie("token"))
                                   : HttpResponse::error(404);
    });
    KVNFileDownloadRequest request(target);
    request.parameters = {{"fileUrl", "u"}};
    EXPECT_TRUE(request.startDownload());
    EXPECT_EQ(test::readFile(target), "uabc");
    EXPECT_EQ(request.httpStatus(), 200);

    // A failure tells why.
    request.parameters = {};
    EXPECT_FALSE(request.startDownload());
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(request.httpStatus(), 404);
}

} // namespace
