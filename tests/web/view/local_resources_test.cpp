#include "base/global_config.h"
#include "tests/support/platform/platform.h"
#include "tests/web/view/site.h"
#include "web/engine/resource_request.h"
#include "web/view/resources/local_cache_handler.h"
#include "web/view/resources/local_file_handler.h"

#include <QImage>

namespace {

using test::evaluate;

class LocalResources : public test::Site {
protected:
    static QString urlOf(const QString& file) {
        return "localresource://files/a?id=7&localPath=" + QUrl::toPercentEncoding(file);
    }
};

TEST_F(LocalResources, OnlyTrustedFramesGetFilesAndOnlyRegularOnes) {
    const QString picture = test::scratchPath("图 &1.png");
    ASSERT_TRUE(QImage(30, 20, QImage::Format_Mono).save(picture));
    const QString widthOfPicture = QString(R"(new Promise(resolve => Object.assign(new Image,
        {onload() { resolve(this.width); }, onerror() { resolve('failed'); }, src: '%1'})))")
                                       .arg(urlOf(picture));
    const auto view = open(at(home, "page"));
    EXPECT_EQ(evaluate(*view, widthOfPicture), "30");
    for (const QString& url : {urlOf("/dev/zero"), urlOf("/etc"), urlOf(picture).remove("id=7")})
        EXPECT_EQ(evaluate(*view, "xhr('" + url + "')"), "failed") << url.toStdString();

    const auto stranger = open(at(foreign, "page"));
    EXPECT_EQ(evaluate(*stranger, widthOfPicture), "failed");
    const QString inWorker = QString(R"(new Promise(resolve => new Worker(URL.createObjectURL(new Blob(
        [`(${xhr})('%1').then(postMessage)`]))).onmessage = event => resolve(event.data)))")
                                 .arg(urlOf(picture));
    EXPECT_EQ(evaluate(*stranger, inWorker), "failed");

    // Trust in a further origin holds for one view.
    view->trustOriginOf(at(foreign, ""));
    load(*view, at(foreign, "page"));
    EXPECT_EQ(evaluate(*view, widthOfPicture), "30");
    EXPECT_EQ(evaluate(*stranger, "xhr('" + urlOf(picture) + "')"), "failed");
}

TEST(LocalCache, DownloadsOnceAndThenServesFromTheCache) {
    test::Platform platform;
    test::startBrowser();
    platform.signIn();
    platform.http().route("/blank", sandbox::HttpResponse::html("<p>"));
    platform.http().route("/report", sandbox::HttpResponse::text(std::string(500, 'r')));
    const std::unique_ptr<KVNCefView> view(KVNCefView::create());
    view->init(platform.http().url("blank").c_str());
    ASSERT_IN_PAGE(*view, "location.pathname === '/blank'");

    const auto lengthOf = [&](const char* path) {
        return evaluate(*view, QString(R"(new Promise(resolve => {
            const request = new XMLHttpRequest;
            request.onloadend = event => resolve(request.responseText.length || 'failed');
            request.open('GET', 'localresource://%1?id=1&type=file&url=' + encodeURIComponent(origin + '/%1'));
            request.send();
        }))")
                                   .arg(path));
    };
    EXPECT_EQ(lengthOf("report"), "500");
    EXPECT_EQ(lengthOf("report"), "500");
    EXPECT_EQ(platform.http().requests("/report").size(), 1);
    EXPECT_EQ(lengthOf("missing"), "failed");
}

TEST(LocalCache, ReadsItsUrls) {
    const auto address = KVNLocalCacheResourceHandler::parse("localresource://files/a.png?id=1&=x&bare&id=7&url=a%3Db");
    EXPECT_EQ(address.value().cacheKey(), "files/a.png_7");
    EXPECT_EQ(address.value().query, (QMap<QString, QString>{{"id", "7"}, {"url", "a=b"}}));
    for (const char* wrong : {"://a?id=1", "localresource:a?id=1", "localresource://?id=1", "localresource://a?id="})
        EXPECT_FALSE(KVNLocalCacheResourceHandler::parse(wrong)) << wrong;
}

TEST(LocalApplications, AreServedFromTheWebRootAndNowhereElse) {
    struct Request : engine::ResourceRequest {
        using ResourceRequest::ResourceRequest;
        void reply(const QByteArray& type, std::unique_ptr<QIODevice> body) override {
            outcome = type + ' ' + body->readAll();
        }
        void fail() override { outcome = "not found"; }
        QByteArray outcome;
    };
    const auto get = [](const QString& path) {
        Request request("https://example.com/" + path, {});
        KVNCefLocalFileResourceHandler::ProcessRequest(request);
        return request.outcome;
    };
    const QString folder = KVNGlobalConfig::appDirPath() + "/homepage/ai-agent-new/";
    test::writeFile(folder + "index.html", "0123456789");
    test::writeFile(folder + "a b/图.JPG", "picture");

    EXPECT_EQ(get("AI-AGENT-NEW/?a=1#b").size(), QByteArray("text/html ").size() + 279 + 10);
    EXPECT_EQ(get("x/ai-agent-new/a+b/图.JPG?v=2"), "image/png picture");
    for (const char* path :
         {"other/index.html", "ai-agent-new/none.js", "ai-agent-new/../../app.dat", "ai-agent-new/..%2F..%2Fapp.dat"})
        EXPECT_EQ(get(path), "not found") << path;
}

} // namespace
