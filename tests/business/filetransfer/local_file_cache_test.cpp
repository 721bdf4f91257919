#include "base/user_paths.h"
#include "business/filetransfer/local_file_cache.h"
#include "tests/support/platform/platform.h"
#include "tests/support/test.h"

#include <QImage>

using namespace testing;
using sandbox::HttpRequest;
using sandbox::HttpResponse;
using Status = ZRLocalCacheStatus;

namespace {

class LocalFileCache : public Test {
protected:
    struct Result {
        QString path;
        Status status;
    };

    LocalFileCache() {
        platform.http().route("/files/*", [](const HttpRequest& request) { return HttpResponse::text(request.path); });
        platform.signIn();
    }

    ZRLocalFileCacheMgr::Task request(const QString& key, const QString& url, const QString& name = {},
                                      const QString& type = "file", bool startNow = true, const QString& path = {}) {
        const auto completion = [this](const QString&, const QString& localPath, Status status) {
            results.push_back({localPath, status});
        };
        return cache.GetLocalFilePath(key, url, name, type, 60, &context, completion, startNow, path);
    }

    Result fetch(const QString& key, const QString& url, const QString& name = {}, const QString& type = "file") {
        results.clear();
        request(key, url, name, type);
        EXPECT_EVENTUALLY(!results.empty());
        return results.at(0);
    }

    QString reserve(const QString& key, const QString& name, const QString& path = {}) {
        return request(key, {}, name, "file", false, path)->localPath;
    }

    test::Platform platform;
    ZRLocalFileCacheMgr& cache = *ZRLocalFileCacheMgr::instance();
    QObject context;
    std::vector<Result> results;
};

TEST_F(LocalFileCache, DownloadsAKeyOnceUntilItsFileIsGone) {
    EXPECT_TRUE(request("k", "files/a", "a.txt"));
    EXPECT_FALSE(request("k", "files/a", "a.txt", "FILE"));
    ASSERT_EVENTUALLY(results.size() == 2);
    const QString path = results[0].path;
    EXPECT_THAT(results, Each(FieldsAre(path, Status::Success)));
    EXPECT_TRUE(path.endsWith(QDate::currentDate().toString("/yyyy-MM/") + "a.txt"));
    EXPECT_THAT(fetch("k", "files/a"), FieldsAre(path, Status::Success));
    EXPECT_EQ(platform.http().requests().size(), 1);

    QFile::remove(path);
    EXPECT_FALSE(cache.CheckCacheFileExist("k", "file"));
    EXPECT_EQ(test::readFile(fetch("k", "files/again").path), "/files/again");
    EXPECT_TRUE(cache.CheckCacheFileExist("k", "file"));
}

TEST_F(LocalFileCache, AFailureLeavesNothingAndCanBeRetried) {
    const QString picture = test::scratchPath("picture.jpg");
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(picture));
    platform.http().route("/picture", HttpResponse::fromFile(picture.toStdString()));
    for (const char* url : {"missing", "files/no-picture"}) {
        const Result result = fetch("k", url, {}, "image");
        EXPECT_EQ(result.status, Status::Failed);
        EXPECT_TRUE(QFileInfo(result.path).dir().isEmpty());
    }
    const Result result = fetch("k", "picture", {}, "image");
    EXPECT_EQ(result.status, Status::Success);
    EXPECT_TRUE(result.path.endsWith(".png"));
}

TEST_F(LocalFileCache, TwoKeysNeverShareAFile) {
    const QString first = fetch("1", "files/1", "same.doc").path;
    const QString reserved = reserve("2", "same.doc");
    EXPECT_TRUE(reserved.endsWith("/same(1).doc"));
    EXPECT_TRUE(reserve("3", "same.doc").endsWith("/same(2).doc"));
    EXPECT_NE(reserve("4", "same(1).doc.download"), reserved + ".download");

    QFile::remove(first);
    EXPECT_EQ(fetch("5", "files/5", "same.doc").path, first);
    EXPECT_FALSE(cache.CheckCacheFileExist("1", "file"));
}

TEST_F(LocalFileCache, NothingFromOutsideLeadsOutOfTheCache) {
    const QString root = QString::fromStdString(UserPathHelper::instance()->userDir());
    for (const char* evil : {"../../../../x", "..\\..\\x", "/etc/x", "..", ""}) {
        for (const Result& result :
             {fetch(evil, "files/a", evil), fetch(evil, "files/a", {}, "video"), fetch("k", "files/a", {}, evil)}) {
            EXPECT_EQ(result.status, Status::Success) << evil;
            EXPECT_TRUE(QFileInfo(result.path).canonicalFilePath().startsWith(root)) << result.path.toStdString();
        }
    }
}

TEST_F(LocalFileCache, OnlyThePlatformSeesTheCookies) {
    sandbox::HttpServer foreign("127.0.0.2");
    fetch("own", "files/a");
    fetch("foreign", QString::fromStdString(foreign.url()));
    EXPECT_THAT(platform.http().requests().at(0).cookies, Contains(Key("token")));
    EXPECT_THAT(foreign.requests().at(0).cookies, IsEmpty());
}

TEST_F(LocalFileCache, ADownloadReplacesWhatLiesAtTheChosenPath) {
    const QString chosen = test::writeFile(test::scratchPath("chosen"), QByteArray(1000, 'x'));
    request("k", "files/a", {}, "file", true, chosen);
    ASSERT_EVENTUALLY(!results.empty());
    EXPECT_THAT(results, ElementsAre(FieldsAre(chosen, Status::Success)));
    EXPECT_EQ(test::readFile(chosen), "/files/a");
}

TEST_F(LocalFileCache, AReservedTaskIsFinishedByItsCaller) {
    const QString chosen = test::scratchPath("chosen");
    EXPECT_EQ(reserve("k", "a.txt", chosen), chosen);
    EXPECT_TRUE(cache.finishTask(chosen, Status::Cancelled));
    EXPECT_FALSE(cache.isReserved(chosen));

    const QString path = reserve("k", "a.txt");
    test::writeFile(path, "content");
    EXPECT_FALSE(cache.CheckCacheFileExist("k", "file"));
    EXPECT_TRUE(cache.finishTask(path, Status::Success));
    EXPECT_FALSE(cache.finishTask(path, Status::Success));
    EXPECT_TRUE(cache.CheckCacheFileExist("k", "file"));
    ASSERT_EVENTUALLY(results.size() == 2);
    EXPECT_THAT(results, ElementsAre(FieldsAre(chosen, Status::Cancelled), FieldsAre(path, Status::Success)));
    EXPECT_THAT(platform.http().requests(), IsEmpty());
}

TEST_F(LocalFileCache, ALogoutCancelsTheDownloadsAndTheNextUserStartsEmpty) {
    fetch("done", "files/a");
    results.clear();
    platform.http().route("/slow", HttpResponse{.body = "slow", .stallAfter = 1});
    request("k", "slow");
    ASSERT_EVENTUALLY(platform.http().stalledCount() == 1);
    platform.signOut();
    ASSERT_EVENTUALLY(platform.http().stalledCount() == 0 && !results.empty());
    EXPECT_THAT(results, ElementsAre(Field(&Result::status, Status::Cancelled)));

    platform.signIn(sandbox::kColleague);
    EXPECT_FALSE(cache.CheckCacheFileExist("done", "file"));
}

} // namespace
