#include "base/digest.h"
#include "base/files.h"
#include "base/user_paths.h"
#include "tests/support/test.h"

#include <QDir>
#include <QImage>

#include <sys/stat.h>

#include <thread>

using test::scratchPath;
using test::writeFile;

TEST(Files, TakesPathsApart) {
    const std::pair<QString, QString> cases[] = {
        {fileSuffix("archive.tar.gz"), "gz"},       {fileSuffix("dir.v1\\file"), ""},
        {fileSuffix(".profile"), "profile"},        {fileNameOfPath("C:/dir/sub/"), "sub"},
        {fileNameOfPath("C:\\a/b.txt"), "a/b.txt"}, {fileNameOfPath("a/b"), "a/b"},
        {safeFileName("..\\../x", "-"), "x"},       {safeFileName("a/..", "-"), "-"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
    EXPECT_NE(makeTempFilePath(), makeTempFilePath());
}

TEST(Files, RemovalRefusesEmptyPathsAndDoesNotFollowLinks) {
    const QString kept = writeFile(scratchPath("target/kept"), "x");
    EXPECT_FALSE(removePath(""));
    EXPECT_FALSE(removeDirDeferred(""));
    EXPECT_FALSE(removePath("/proc/self/stat"));
    for (const auto remove : {removePath, removeDirDeferred}) {
        ASSERT_TRUE(QFile::link(scratchPath("target"), scratchPath("link")));
        EXPECT_TRUE(remove(scratchPath("link/")));
        EXPECT_FALSE(fileExists(scratchPath("link")));
    }
    EXPECT_EVENTUALLY(QDir::temp().entryList({"kvn_delete_*"}, QDir::AllEntries | QDir::System).isEmpty());
    EXPECT_TRUE(fileExists(kept));
}

TEST(Files, DeferredRemovalNeedsNoEventLoop) {
    writeFile(scratchPath("old/a/b"), "x");
    std::jthread([] { EXPECT_TRUE(removeDirDeferred(scratchPath("old"))); }).join();
    EXPECT_FALSE(dirExists(scratchPath("old")));
    EXPECT_EVENTUALLY(QDir::temp().entryList({"kvn_delete_*"}).isEmpty());
}

TEST(Files, MeasuresAndHashes) {
    const QByteArray large = test::randomBytes(200'000);
    const QString path = writeFile(scratchPath("tree/sub/large"), large);
    writeFile(scratchPath("tree/small"), "12345");
    writeFile(scratchPath("tree/.hidden"), "1");
    qint64 count = 0, total = 0, largest = 0;
    dirStatistics(scratchPath("tree"), count, total, largest);
    EXPECT_EQ(std::tuple(count, total, largest), std::tuple(2, 200'005, 200'000));

    EXPECT_EQ(fileMd5(path), md5HexString(large));
    EXPECT_EQ(fileMd5(scratchPath("missing")), "");
    EXPECT_EQ(md5HexStd("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(Files, KnowPicturesByContentAndOpenOnlyRegularFiles) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (const char* format : {"png", "jpg", "bmp", "ico"})
        ASSERT_TRUE(image.save(scratchPath(QString("picture-%1.txt").arg(format)), format)) << format;
    writeFile(scratchPath("drawing.txt"),
              "<?xml version=\"1.0\"?>\n<!-- a -->\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    writeFile(scratchPath("text.png"), "not a picture");
    makePath(scratchPath("folder.png"));
    // Reading a pipe would wait for a writer for ever.
    ASSERT_EQ(mkfifo(scratchPath("pipe.png").toUtf8().constData(), 0600), 0);

    for (const char* name : {"picture-png.txt", "picture-jpg.txt", "picture-bmp.txt", "picture-ico.txt", "drawing.txt"})
        EXPECT_TRUE(holdsPicture(scratchPath(name))) << name;
    for (const char* name : {"text.png", "folder.png", "pipe.png", "missing.png"})
        EXPECT_FALSE(holdsPicture(scratchPath(name))) << name;
}

TEST(UserPaths, FollowTheEnvironmentAndUserAndRefuseEscapes) {
    auto* paths = UserPathHelper::instance();
    paths->setEnvironment("test");
    const std::string root = dataDirStd() + "zr_test/";
    paths->setUser("%2", 5);
    EXPECT_EQ(paths->userDir(), root + "%2_5/");
    EXPECT_EQ(paths->chatDir(""), root + "global/chat/");
    EXPECT_EQ(paths->searchIndexDir("1/Users_7/"), root + "OBSearch/1/Users_7/");
    EXPECT_TRUE(dirExistsStd(paths->userFileDir(scratchPath("files"), "IMAGE", "2026")));
    EXPECT_TRUE(dirExists(scratchPath("files/%2/Image/2026")));

    EXPECT_EQ(paths->chatDir("a/b"), "");
    EXPECT_EQ(paths->searchIndexDir("../Users_7/"), "");
    for (const char* uid : {"..", ".", "a/b", ""})
        EXPECT_EQ(paths->searchIndexDir(paths->userSubDir(uid, "Groups")), "") << uid;
    EXPECT_EQ(paths->userFileDir(scratchPath("files"), "..", ""), "");
    paths->setUser("..", 0);
    EXPECT_EQ(paths->userDir(), "");
    paths->setEnvironment("x/../..");
    EXPECT_EQ(paths->rootDir(), "");
}
