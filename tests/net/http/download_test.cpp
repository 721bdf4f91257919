#include "net/http/file_download_mgr.h"
#include "tests/net/http/http_fixture.h"
#include "tests/support/child_process.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

#include <fmt/format.h>

#include <future>

using namespace testing;

namespace {

class Download : public HttpTest {
protected:
    using Way = std::function<bool(KVNHttpRequest&, ZRHttpRequest&, const std::string& url)>;

    /// The three operations that download.
    std::vector<Way> ways() const {
        return {[this](auto& request, auto&, auto& url) { return request.SyncDownloadFile(url, {}, target); },
                [this](auto& request, auto&, auto& url) { return request.SyncDownloadBigFile(url, {}, target); },
                [this](auto&, auto& transfer, auto& url) { return transfer.SyncDownloadFile(url, {}, target); }};
    }

    void expectEveryWayToFail(const std::string& url) {
        for (const Way& way : ways()) {
            KVNHttpRequest request;
            ZRHttpRequest transfer;
            EXPECT_FALSE(way(request, transfer, url));
            EXPECT_FALSE(QFileInfo(target).isFile());
        }
    }

    bool downloadBig(const std::string& url) {
        return KVNHttpRequest().SyncDownloadBigFile(url, kCookies, target, {}, {}, nullptr, "csrf");
    }

    static std::vector<std::string> headersAt(const sandbox::HttpServer& host, const std::string& name) {
        std::vector<std::string> values;
        for (const HttpRequest& request : host.requests())
            values.push_back(request.header(name));
        return values;
    }

    const QByteArray big = test::randomBytes(12 * kMiB);
};

TEST_F(Download, ReportsItsProgressAndItsEnd) {
    server.route("/file", fileOf(big));
    ProgressRecorder progress;
    KVNHttpRequest request;
    request.setProgressDelegate(&progress);
    ASSERT_TRUE(request.SyncDownloadFile("file", {}, target));
    EXPECT_EQ(test::readFile(target), big);
    ASSERT_THAT(progress.reports, Contains(Pair(big.size(), big.size())).Times(1));

    progress.verdict = 1;
    EXPECT_FALSE(request.SyncDownloadFile("file", {}, target, "key"));
    EXPECT_THAT(progress.finished, ElementsAre("file", "key"));
    EXPECT_FALSE(QFile::exists(target + ".download"));

    ZRHttpRequest transfer;
    transfer.setProgressDelegate(&progress);
    ASSERT_TRUE(transfer.SyncDownloadFile("/file", {}, target));
    EXPECT_EQ(test::readFile(target), big);
}

TEST_F(Download, AnErrorOrACutLeavesNoTarget) {
    for (const HttpResponse& answer : {HttpResponse::error(404), HttpResponse{.body = "whole", .cutAfter = 2}}) {
        test::writeFile(target, "old");
        server.route("/", answer);
        expectEveryWayToFail(server.url());
    }
}

TEST_F(Download, FailsWhenTheFileCannotTakeItsName) {
    server.route("/", fileOf("content"));
    const QString inside = test::writeFile(target + "/mine", "kept");
    expectEveryWayToFail(server.url());
    EXPECT_EQ(test::readFile(inside), "kept");
}

TEST_F(Download, OnlyTheTransferClientTakesAnEmptyFileAndRefusesARedirect) {
    server.route("/empty", HttpResponse());
    server.route("/moved", HttpResponse::redirect("/file"));
    server.route("/file", HttpResponse::text("content"));
    EXPECT_FALSE(KVNHttpRequest().SyncDownloadFile("empty", {}, target));
    EXPECT_TRUE(ZRHttpRequest().SyncDownloadFile("empty", {}, target));
    EXPECT_FALSE(ZRHttpRequest().SyncDownloadFile("moved", {}, target));
    EXPECT_TRUE(KVNHttpRequest().SyncDownloadFile("moved", {}, target));
    EXPECT_EQ(test::readFile(target), "content");
}

TEST_F(Download, KeepsAFileOfAHundredBytes) {
    test::startPlatformServices();
    server.route("/file", HttpResponse::text("new"));
    for (const auto& [present, afterwards] : {std::pair(100, 100), std::pair(99, 3)}) {
        test::writeFile(target, QByteArray(present, 'x'));
        EXPECT_TRUE(ZRHttpRequest().SyncDownloadFileIfNeeded("file", target.toStdString(), {}, 60));
        EXPECT_EQ(test::readFile(target).size(), afterwards);
    }
}

TEST_F(Download, CancelEndsAStalledTransferOfUnknownSizeWithoutADelegate) {
    for (const Way& way : ways()) {
        sandbox::HttpServer host;
        host.route("/", HttpResponse{.body = "never whole", .announcesLength = false, .stallAfter = 0});
        KVNHttpRequest request;
        ZRHttpRequest transfer;
        auto stored = std::async(std::launch::async, [&] { return way(request, transfer, host.url()); });
        EXPECT_EVENTUALLY(host.stalledCount() == 1);
        request.Cancel();
        transfer.Cancel();
        EXPECT_EQ(stored.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        host.stop();
        EXPECT_FALSE(stored.get());
    }
}

TEST_F(Download, SegmentsComeFromWhereTheProbeEndedUp) {
    server.route("/", HttpResponse::redirect(foreign.url()));
    foreign.route("/", fileOf(big));
    ASSERT_TRUE(downloadBig(server.url()));
    EXPECT_EQ(test::readFile(target), big);
    EXPECT_THAT(headersAt(server, "csrf-token"), ElementsAre("csrf"));
    EXPECT_THAT(headersAt(foreign, "range"), ElementsAre("bytes=0-1", "bytes=2-5242882", "bytes=5242883-"));
    EXPECT_THAT(headersAt(foreign, "cookie"), Each(""));
    EXPECT_THAT(headersAt(foreign, "csrf-token"), Each(""));
}

TEST_F(Download, SegmentsSuitTinyFilesAndServersWithoutRanges) {
    for (const QByteArray& content : {QByteArray("a"), QByteArray("ab"), QByteArray("abc"), big}) {
        for (const bool ranges : {true, false}) {
            HttpResponse answer = fileOf(content);
            answer.acceptsRanges = ranges;
            server.route("/", answer);
            EXPECT_TRUE(downloadBig(server.url()));
            EXPECT_EQ(test::readFile(target), content);
        }
    }
}

TEST_F(Download, ABadSegmentLeavesNoTarget) {
    server.route("/", fileOf(big));
    for (const int status : {500, 206}) {
        server.intercept("/", [status](const HttpRequest& request, const auto& proceed) {
            return request.header("range") == "bytes=5242883-" ? HttpResponse::error(status) : proceed();
        });
        EXPECT_FALSE(downloadBig(server.url()));
        EXPECT_FALSE(QFile::exists(target));
    }
}

TEST_F(Download, WorksAgainstNginx) {
    const uint16_t port = sandbox::HttpServer().port();
    const QString root = QFileInfo(test::writeFile(test::scratchPath("nginx/big"), big)).path();
    const QString config = QString(R"(
        daemon off; master_process off; pid nginx.pid; events {}
        http {
            access_log off;
            client_body_temp_path t; proxy_temp_path t; fastcgi_temp_path t; uwsgi_temp_path t; scgi_temp_path t;
            server {
                listen 127.0.0.1:%1;
                location /ranged { alias big; }
                location /unranged { alias big; max_ranges 0; }
                location /moved { return 302 /ranged; }
            }
        })")
                               .arg(port);
    const test::ChildProcess nginx(
        "/usr/sbin/nginx", {"-e", "stderr", "-p", root, "-c", test::writeFile(root + "/nginx.conf", config.toUtf8())});
    ASSERT_TRUE(test::waitFor([port] {
        QTcpSocket socket;
        socket.connectToHost("127.0.0.1", port);
        return socket.waitForConnected();
    }));
    for (const char* path : {"ranged", "unranged", "moved"}) {
        EXPECT_TRUE(downloadBig(fmt::format("http://127.0.0.1:{}/{}", port, path))) << path;
        EXPECT_EQ(test::readFile(target), big);
    }
}

class DownloadManager : public HttpTest {
protected:
    void request(const std::string& url, QObject* receiver) {
        KVNFileDownloadMgr::instance()->downloadToCache(QString::fromStdString(url), ".png", 60, receiver,
                                                        [this](const QString&, const QString& path, bool succeed) {
                                                            results << (succeed ? test::readFile(path) : "failed");
                                                        });
    }

    QObject receiver;
    QByteArrayList results;
};

TEST_F(DownloadManager, JoinsADownloadAndThenAnswersFromTheCache) {
    server.route("/logo", HttpResponse::text("picture"));
    request("logo", std::make_unique<QObject>().get());
    request("logo", &receiver);
    request(server.url("logo"), &receiver);
    ASSERT_EVENTUALLY(results.size() == 2);
    request("logo", &receiver);
    EXPECT_THAT(results, ElementsAre("picture", "picture", "picture"));
    EXPECT_THAT(server.requests(), ElementsAre(Field(&HttpRequest::cookies, kCookies)));
}

TEST_F(DownloadManager, RetriesFromACompletionAndShowsAForeignHostNoCookie) {
    KVNFileDownloadMgr::instance()->downloadToCache(QString::fromStdString(foreign.url()), ".png", 60, &receiver,
                                                    [this](const QString&, const QString&, bool succeed) {
                                                        EXPECT_FALSE(succeed);
                                                        foreign.route("/", HttpResponse::text("picture"));
                                                        request(foreign.url(), &receiver);
                                                    });
    ASSERT_EVENTUALLY(!results.isEmpty());
    EXPECT_THAT(results, ElementsAre("picture"));
    EXPECT_THAT(foreign.requests(), Each(Field(&HttpRequest::cookies, IsEmpty())));
}

TEST_F(DownloadManager, ANulCannotPassAForeignHostOffAsThePlatform) {
    foreign.route("/", HttpResponse::text("picture"));
    request(fmt::format("http://127.0.0.2:{}{}@127.0.0.1/", foreign.port(), '\0'), &receiver);
    ASSERT_EVENTUALLY(!results.isEmpty());
    EXPECT_THAT(results, ElementsAre("failed"));
    EXPECT_THAT(foreign.requests(), Each(Field(&HttpRequest::cookies, IsEmpty())));
}

} // namespace
