// The Debian package of the built client: what it holds, and the program in it, run as installed.

#include "sandbox/server/world/generator.h"
#include "tests/support/client/client.h"
#include "tests/support/files.h"
#include "tests/support/test.h"

#include <QDir>

using testing::AllOf;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;

namespace {

/// What the program printed; throws when it fails.
QString run(const QString& program, const QStringList& arguments) {
    test::ChildProcess process(program, arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        throw std::runtime_error(program.toStdString() + " failed: " + process.readAll().toStdString());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TEST(Package, HoldsTheProgramAndItsMenuEntryAndRunsAsInstalled) {
    const QString folder = QDir::temp().filePath("package");
    const QString deb = run(test::builtPath("package"), {"--from", test::builtPath({}), "--to", folder});
    EXPECT_TRUE(deb.endsWith("_amd64.deb")) << deb.toStdString();

    // The libraries it links, and what runs the agent.
    const QString depends = run("dpkg-deb", {"--field", deb, "Depends"});
    for (const char* package : {"libqt5webenginewidgets5", "libcurl4", "libcrypto++8", "libspdlog1", "nodejs"})
        EXPECT_THAT(depends.toStdString(), HasSubstr(package));
    EXPECT_THAT(depends.toStdString(), Not(HasSubstr("sqlcipher")));
    // What opens files, links and a downloaded update with the desktop's own programs.
    EXPECT_THAT(run("dpkg-deb", {"--field", deb, "Recommends"}).toStdString(), HasSubstr("xdg-utils"));

    const QStringList contents = run("dpkg-deb", {"--contents", deb}).split('\n');
    QStringList paths;
    for (const QString& line : contents)
        paths << line.section(' ', 5, -1, QString::SectionSkipEmpty);
    EXPECT_THAT(
        paths,
        IsSupersetOf<QString>(
            {"./opt/tessaline/tessaline", "./opt/tessaline/app.dat",
             "./opt/tessaline/node-server/node -> /usr/bin/node", "./usr/bin/tessaline -> /opt/tessaline/tessaline",
             "./usr/share/applications/tessaline.desktop", "./usr/share/icons/hicolor/48x48/apps/tessaline.png",
             "./usr/share/icons/hicolor/256x256/apps/tessaline.png",
             "./usr/share/icons/hicolor/scalable/apps/tessaline.svg",
             "./usr/share/metainfo/com.korvane.Tessaline.metainfo.xml", "./usr/share/doc/tessaline/copyright"}));
    // Warnings are advice; an error would keep the package out of any archive.
    run("lintian", {"--fail-on", "error", deb});

    const QString root = QDir::temp().filePath("root");
    run("dpkg-deb", {"--extract", deb, root});
    const QString entry = root + "/usr/share/applications/tessaline.desktop";
    run("desktop-file-validate", {entry});
    EXPECT_THAT(test::readFile(entry).toStdString(),
                AllOf(HasSubstr("\nExec=tessaline\n"), HasSubstr("\nIcon=tessaline\n"), HasSubstr("Network;")));

    // It writes nothing under its own folder, at any depth: the sandbox and whatever the user changes go to the
    // user's own app.dat, and logs, caches and downloads to the user's data.
    const QString programFolder = root + "/opt/tessaline";
    const std::map<QString, QByteArray> installed = test::treeOf(programFolder);
    sandbox::Sandbox platform;
    {
        const auto board = platform.switchboard();
        sandbox::Chat& chat = board->world.singleChat(sandbox::kEmployee, sandbox::kColleague);
        board->post(chat, sandbox::textMessage(board->world, sandbox::kColleague, "from the installed one"));
    }
    test::Client client(platform, {.installed = programFolder + "/tessaline"});
    client.start();
    client.signIn();
    EXPECT_TRUE(client.shows(test::Client::kMainTitle));
    ASSERT_EVENTUALLY(
        client.page()
            .evaluate("document.getElementById('chat-list').textContent.includes('from the installed one')")
            .get<bool>());
    EXPECT_EQ(test::treeOf(programFolder), installed);
}

} // namespace
