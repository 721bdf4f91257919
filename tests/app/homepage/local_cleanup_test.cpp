#include "app/homepage/local_cleanup.h"

#include "base/files.h"
#include "base/global_config.h"
#include "tests/support/test.h"

#include <QDir>

#include <filesystem>

namespace {

constexpr qint64 kTenMebibytes = 10 * 1024 * 1024;

QString inData(const QString& path) {
    return KVNGlobalConfig::instance()->dataDirPath() + '/' + path;
}

void makeFile(const QString& path, qint64 size = 1) {
    ASSERT_TRUE(makePath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
}

TEST(LocalCleanUp, RemovesAFileOnlyOnceItIsOldEnough) {
    constexpr int kNever = 1000;
    const struct {
        const char* path;
        qint64 size;
        int goneAfterDays;
    } files[] = {{"log/a.log", 1, 31},
                 {"log/a.txt", 1, kNever},
                 {"node/file/logs/a.log", 1, 31},
                 {"node/file/a.log", 1, kNever},
                 {"temp/large", kTenMebibytes + 1, 61},
                 {"Temp/large", kTenMebibytes + 1, 61},
                 {"temp/small", kTenMebibytes, kNever}};
    for (const auto& file : files)
        makeFile(inData(file.path), file.size);

    for (const int days : {30, 31, 60, 61}) {
        cleanLocalFiles(QDateTime::currentDateTime().addDays(days));
        for (const auto& file : files)
            EXPECT_EQ(fileExists(inData(file.path)), days < file.goneAfterDays) << file.path << " after " << days;
    }
}

TEST(LocalCleanUp, KeepsTheFiveNewestFoldersAndThisVersionsCache) {
    const QString version = KVNGlobalConfig::instance()->app().version;
    const QStringList newestFirst{"a", "b", "c", "d", "e", version, "f"};
    for (const QString parent : {"log/", "Cache/"}) {
        removePath(inData(parent));
        auto time = std::filesystem::file_time_type::clock::now();
        for (const QString& name : newestFirst) {
            makeFile(inData(parent + name + "/content"));
            std::filesystem::last_write_time(inData(parent + name).toStdString(), time -= std::chrono::hours(1));
        }
    }

    cleanLocalFiles();

    const auto left = [](const char* parent) {
        return QDir(inData(parent)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time);
    };
    EXPECT_EQ(left("log"), newestFirst.mid(0, 5));
    EXPECT_EQ(left("Cache"), newestFirst.mid(0, 6));
}

TEST(LocalCleanUp, FollowsNoLink) {
    const QString foreign = test::scratchPath("foreign");
    makeFile(foreign + "/logs/a.log", kTenMebibytes + 1);
    removePath(inData("temp"));
    ASSERT_TRUE(makePath(inData("node")));
    ASSERT_TRUE(QFile::link(foreign, inData("node/file")));
    ASSERT_TRUE(QFile::link(foreign + "/logs", inData("temp")));

    cleanLocalFiles(QDateTime::currentDateTime().addYears(1));

    EXPECT_TRUE(fileExists(foreign + "/logs/a.log"));
}

} // namespace
