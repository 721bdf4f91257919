#include "base/user_paths.h"
#include "tests/net/http/http_fixture.h"

#include <QFile>

using namespace testing;

namespace {

class Upload : public HttpTest {
protected:
    Upload() {
        server.routeUpload("/up", [this](const HttpRequest& request, sandbox::HttpUpload& upload) {
            upload.writeTo(target.toStdString(), std::stoull('0' + request.parameter("off")));
            return HttpResponse::success();
        });
    }

    bool upload(const QString& path) {
        server.clearRequests();
        return client.SyncUploadFileByBlock(server.url("up?id=1"), kCookies, path, "csrf");
    }

    static QString fileOfSize(int size) {
        return test::writeFile(test::scratchPath("source"), test::randomBytes(size));
    }

    void answerWith(const HttpResponse& answer) {
        server.intercept("/up", [answer](const HttpRequest&, const auto&) { return answer; });
    }

    ZRHttpRequest client;
};

TEST_F(Upload, GoesInBlocksAboveFiveMiB) {
    const std::pair<int, std::vector<std::string>> cases[] = {
        {0, {""}},
        {5 * kMiB, {""}},
        {10 * kMiB, {"0", "5242880"}},
        {10 * kMiB + 1, {"0", "5242880", "10485760"}},
    };
    for (const auto& [size, offsets] : cases) {
        const QString source = fileOfSize(size);
        ASSERT_TRUE(upload(source));
        EXPECT_EQ(test::readFile(target), test::readFile(source));
        std::vector<std::string> sent;
        for (const HttpRequest& request : server.requests())
            sent.push_back(request.parameter("off"));
        EXPECT_EQ(sent, offsets);
        EXPECT_EQ(lastRequest().header("csrf-token"), "csrf");
        EXPECT_EQ(lastRequest().cookies, kCookies);
    }
}

TEST_F(Upload, ProgressRisesFromNothingToTheWholeFile) {
    const int size = 10 * kMiB + 1;
    ProgressRecorder progress;
    client.setProgressDelegate(&progress);
    ASSERT_TRUE(upload(fileOfSize(size)));
    ASSERT_THAT(progress.reports, Contains(Pair(10 * kMiB, size)));
    EXPECT_TRUE(std::ranges::is_sorted(progress.reports));
    EXPECT_THAT(progress.reports.front(), Pair(0, size));
    EXPECT_THAT(progress.reports.back(), Pair(size, size));
}

TEST_F(Upload, ARefusalFailsItAndStopsItsBlocks) {
    const struct {
        HttpResponse answer;
        bool wholeSucceeds;
        bool blockSucceeds;
    } cases[] = {
        {HttpResponse::text("stored"), true, true},
        {HttpResponse::text(R"({"code":7})"), false, true},
        {HttpResponse::text(R"({"code":200,"success":false})"), false, false},
        {HttpResponse::error(500), false, false},
        {HttpResponse::redirect("/elsewhere", 307), false, false},
    };
    const QString source = fileOfSize(10 * kMiB + 1);
    for (const auto& [answer, wholeSucceeds, blockSucceeds] : cases) {
        SCOPED_TRACE(answer.body);
        answerWith(answer);
        KVNHttpRequest whole;
        EXPECT_EQ(whole.SyncUploadFile(server.url("up"), {}, source), wholeSucceeds);
        EXPECT_EQ(whole.responseText(), answer.body);
        EXPECT_EQ(upload(source), blockSucceeds);
        EXPECT_EQ(server.requests().size(), blockSucceeds ? 3 : 1);
    }
}

TEST_F(Upload, DeletesOnlyTheClientsOwnTemporaryCopies) {
    const QString root = DirHelper::instance()->dataDir();
    const std::pair<QString, bool> cases[] = {
        {root + "/pmra/Temp/copy", false},
        {root + "/Temp/copy", true},
        {root + "/pmra/Temp/../../../mine", true},
        {test::scratchPath("pmra/Temp/mine"), true},
    };
    answerWith(HttpResponse::error(500));
    for (const auto& [path, kept] : cases) {
        EXPECT_FALSE(upload(test::writeFile(path, "content")));
        EXPECT_EQ(QFile::exists(path), kept) << path.toStdString();
    }
}

} // namespace
