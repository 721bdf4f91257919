// The real executable offered a newer client: it downloads the package, checks it, and hands it to the desktop.

#include "sandbox/server/api/releases.h"
#include "tests/support/client/client.h"
#include "tests/support/desktop.h"
#include "tests/support/files.h"
#include "tests/support/test.h"

#include <QFile>
#include <QUrl>

using sandbox::Releases;
using test::Client;

namespace {

/// The update button of the upgrade form, from the form's bottom left corner.
constexpr QPoint kUpdateButtonFromBottomLeft(112, -32);

class InstallerUpdate : public testing::Test {
protected:
    InstallerUpdate() {
        // The desktop's opener, which only notes what it was asked to open.
        test::writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" >>\"$0.log\"\n");
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFileInfo(opener).path().toUtf8() + ':' + qgetenv("PATH"));
        platform.releases().offerInstaller("9.9.0", package);
    }

    /// Signs in, and accepts the offer that the upgrade form makes soon after.
    static void acceptTheOffer(Client& client) {
        client.start();
        client.signIn();
        QString form;
        ASSERT_EVENTUALLY(!(form = client.windows("Dialog").value(0)).isEmpty());
        const QRect geometry = test::windowGeometry(form);
        const QPoint button = QPoint(0, geometry.height()) + kUpdateButtonFromBottomLeft;
        client.xdotool({"windowactivate", "--sync", form, "mousemove", "--window", form, QString::number(button.x()),
                        QString::number(button.y()), "click", "1"});
    }

    /// The files that the desktop was asked to open.
    QStringList opened() const {
        QStringList files;
        for (const QString& line : QString::fromUtf8(test::readFile(opener + ".log")).split('\n', Qt::SkipEmptyParts))
            files << QUrl(line).toLocalFile();
        return files;
    }

    const QString opener = test::scratchPath("desktop/xdg-open");
    const std::string package = Releases::packInstaller("9.9.0", test::randomBytes(1 << 20).toStdString());
    sandbox::Sandbox platform;
};

TEST_F(InstallerUpdate, AWholePackageIsOpenedByTheDesktopAndADamagedOneIsDeleted) {
    {
        std::string damaged = package;
        damaged[damaged.size() / 2] ^= 0x20;
        platform.http().intercept(Releases::kInstallerPath, [damaged](auto&, auto& proceed) {
            sandbox::HttpResponse response = proceed();
            response.body = damaged;
            return response;
        });
        Client client(platform);
        acceptTheOffer(client);
        ASSERT_EVENTUALLY(client.log().contains("no intact package of this client"));
        EXPECT_THAT(opened(), testing::IsEmpty());
        EXPECT_FALSE(QFile::exists(client.home().path("home/.local/share/korvane/tessaline/temp/tessaline-setup.deb")));
    }

    platform.http().intercept(Releases::kInstallerPath, nullptr);
    Client client(platform);
    acceptTheOffer(client);
    ASSERT_EVENTUALLY(!opened().isEmpty());
    EXPECT_THAT(opened(), testing::ElementsAre(
                              client.home().path("home/.local/share/korvane/tessaline/temp/tessaline-setup.deb")));
    EXPECT_EQ(test::readFile(opened().value(0)).toStdString(), package);
}

} // namespace
