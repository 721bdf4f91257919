#include "os/desktop.h"

#include "tests/support/test.h"

#include <QFile>
#include <QFileInfo>

namespace {

TEST(Desktop, HandsEachUrlWholeToTheOpenerOnThePath) {
    // Notes each argument that it was given, ended by a zero byte.
    const QString opener =
        test::writeFile(test::scratchPath("desktop/xdg-open"), "#!/bin/sh\nprintf '%s\\0' \"$@\" >>\"$0.log\"\n");
    ASSERT_TRUE(QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFileInfo(opener).path().toUtf8() + ':' + path);
    const QList<QUrl> urls{QUrl::fromLocalFile(R"(/a folder/it's "quoted" & $HOME; *.txt)"),
                           QUrl("https://example.com/search?q=two words&x='1'#top")};
    QList<QUrl> opened;
    for (const QUrl& url : urls) {
        EXPECT_TRUE(os::openUrl(url));
        // One at a time, so that the log keeps their order.
        ASSERT_EVENTUALLY(test::readFile(opener + ".log").count('\0') == opened.size() + 1);
        opened << QUrl::fromEncoded(test::readFile(opener + ".log").split('\0').value(opened.size()));
    }
    qputenv("PATH", path);
    EXPECT_EQ(opened, urls);
}

} // namespace
