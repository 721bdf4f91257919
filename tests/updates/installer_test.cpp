#include "base/files.h"
#include "base/qt_json.h"
#include "os/desktop.h"
#include "tests/updates/updates_fixture.h"
#include "updates/downloading_package_view.h"
#include "updates/installer_download.h"
#include "updates/upgrade_form.h"
#include "updates/upgrade_helper.h"

#include <QMessageBox>
#include <QProgressBar>

namespace {

using sandbox::Releases;
using testing::ElementsAre;
using testing::IsEmpty;

class Installer : public UpdatesFixture {
protected:
    Installer() {
        os::openUrl.replace([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
    }

    void offer(const QJsonObject& changes = {}) { releases.offerInstaller("3.4.0", bytes.toStdString(), changes); }

    /// The package that the platform serves arrives with these bytes instead.
    void serveInstead(const std::string& served) {
        platform.http().intercept(Releases::kInstallerPath, [served](auto&, auto& proceed) {
            sandbox::HttpResponse response = proceed();
            response.body = served;
            return response;
        });
    }

    /// Whether the server answered, and whether with an offer.
    std::pair<bool, bool> check() {
        std::optional<std::pair<bool, bool>> result;
        const QObject context;
        QObject::connect(&helper, &KVNUpgradeHelper::sigCheckResult, &context, [&](bool succeed, bool offered) {
            result = {succeed, offered};
        });
        helper.checkVersion();
        EXPECT_EVENTUALLY(result);
        QCoreApplication::processEvents();
        return result.value_or(std::pair(false, false));
    }

    /// Lets a download of the last offer run to its end.
    void upgrade() {
        helper.startUpgrade();
        const QPointer<QWidget> view = shown<DownloadingPackageView>();
        ASSERT_TRUE(view);
        ASSERT_EVENTUALLY(!view);
    }

    void damageHalfway(std::optional<uint64_t> sandbox::HttpResponse::*damage) {
        platform.http().intercept(Releases::kInstallerPath, [=, this](auto&, auto& proceed) {
            sandbox::HttpResponse response = proceed();
            response.*damage = bytes.size() / 2;
            return response;
        });
    }

    QStringList tempFiles() { return QDir(config.tempPath()).entryList(QDir::Files); }

    KVNUpgradeHelper& helper = *KVNUpgradeHelper::instance();
    /// A real package, mostly a file of random bytes, whose checksums fail wherever it is damaged.
    const QByteArray bytes =
        QByteArray::fromStdString(Releases::packInstaller("3.4.0", test::randomBytes(2 << 20).toStdString()));
    const QString path = config.tempPath() + "tessaline-setup.deb";
    QStringList opened;
};

TEST_F(Installer, IsOfferedOnceDownloadedOnceAndOpened) {
    EXPECT_EQ(check(), std::pair(true, false));
    EXPECT_EQ(platform.http().requests(Releases::kInstallerCheck).at(0).body,
              compactJson({{"appId", "baas_dorvi"}, {"appVersion", config.app().version}, {"platform", "5"}}).data());
    offer();
    presenter.onSplashClosed();
    ASSERT_EVENTUALLY(shown<KVNUpgradeForm>());
    EXPECT_EQ(text(shown<KVNUpgradeForm>(), "label_version_"), "v3.4.0");
    test::saveSnapshot(*shown<KVNUpgradeForm>(), "upgrade-form");

    click(shown<KVNUpgradeForm>(), "pushButton_update_");
    const QPointer<QWidget> view = shown<DownloadingPackageView>();
    helper.startUpgrade();
    ASSERT_EVENTUALLY(!view);
    EXPECT_THAT(opened, ElementsAre(path));
    EXPECT_TRUE(test::readFile(path) == bytes);

    EXPECT_EQ(check(), std::pair(true, true));
    EXPECT_FALSE(shown<KVNUpgradeForm>());
    platform.http().stop();
    EXPECT_EQ(check(), std::pair(false, false));
    upgrade();
    EXPECT_THAT(opened, ElementsAre(path, path));
}

TEST_F(Installer, AForcedOneCannotBeDeclinedOrCancelled) {
    presenter.onSettingsOpened();
    damageHalfway(&sandbox::HttpResponse::stallAfter);
    for (const QJsonValue& mode : {QJsonValue(3), QJsonValue("3")}) {
        offer({{"updateMode", mode}});
        check();
        EXPECT_FALSE(shown<KVNUpgradeForm>());
        presenter.showUpgradeFormLater();
        ASSERT_EVENTUALLY(shown<KVNUpgradeForm>());
        KVNUpgradeForm* form = shown<KVNUpgradeForm>();
        QTest::keyClick(form, Qt::Key_Escape);
        ASSERT_TRUE(form->isVisible());
        EXPECT_FALSE(button(form, "pushButton_cancel_")->isVisible() || button(form, "pushButton_close_")->isVisible());
        test::saveSnapshot(*form, "upgrade-form-forced");

        click(form, "pushButton_update_");
        const QPointer<QWidget> view = shown<DownloadingPackageView>();
        ASSERT_EVENTUALLY(text(view, "label_subtitle_") == "v3.4.0 下载中，请稍后... 50%");
        QTest::keyClick(view, Qt::Key_Escape);
        EXPECT_FALSE(view->close());
        EXPECT_TRUE(view->isVisible());
        EXPECT_FALSE(button(view, "pushButton_close_")->isVisible());

        platform.http().resumeStalled();
        ASSERT_EVENTUALLY(!view);
        EXPECT_THAT(std::exchange(opened, {}), ElementsAre(path));
        QFile::remove(path);
    }
}

TEST_F(Installer, ACancelledOrFailedDownloadLeavesNothingAndCanBeRetried) {
    offer();
    check();
    ASSERT_EVENTUALLY(shown<KVNUpgradeForm>());
    damageHalfway(&sandbox::HttpResponse::stallAfter);
    click(shown<KVNUpgradeForm>(), "pushButton_update_");
    const QPointer<QWidget> view = shown<DownloadingPackageView>();
    ASSERT_EVENTUALLY(view->findChild<QProgressBar*>()->value() == 50);
    test::saveSnapshot(*view, "installer-download");
    click(view, "pushButton_close_");
    EXPECT_FALSE(view->isVisible());
    ASSERT_EVENTUALLY(!view);
    EXPECT_THAT(tempFiles(), IsEmpty());

    damageHalfway(&sandbox::HttpResponse::cutAfter);
    upgrade();
    EXPECT_THAT(tempFiles(), IsEmpty());
    EXPECT_THAT(opened, IsEmpty());

    platform.http().intercept(Releases::kInstallerPath, nullptr);
    upgrade();
    EXPECT_THAT(opened, ElementsAre(path));
}

TEST_F(Installer, OnlyAWholePackageOfThisClientIsOpened) {
    offer();
    check();
    std::string damaged = bytes.toStdString();
    damaged[damaged.size() / 2] ^= 0x20;
    const std::string otherPackage = Releases::packInstaller("3.4.0", {}, "tessaline-other");
    for (const std::string& served : {damaged, std::string(bytes.size(), 'x'), otherPackage}) {
        serveInstead(served);
        upgrade();
        EXPECT_THAT(opened, IsEmpty());
        EXPECT_THAT(tempFiles(), IsEmpty());
    }
    platform.http().intercept(Releases::kInstallerPath, nullptr);
    upgrade();
    EXPECT_THAT(opened, ElementsAre(path));
}

TEST_F(Installer, AnEarlierVersionLeftUnderTheSameNameIsFetchedAgain) {
    offer();
    check();
    upgrade();
    const QByteArray newer = QByteArray::fromStdString(Releases::packInstaller("3.5.0", "newer"));
    releases.offerInstaller("3.5.0", newer.toStdString());
    check();
    upgrade();
    EXPECT_THAT(opened, ElementsAre(path, path));
    EXPECT_TRUE(test::readFile(path) == newer);
}

TEST_F(Installer, WarnsWhenTheDesktopCannotOpenIt) {
    os::openUrl.replace([](const QUrl&) { return false; });
    QString warning;
    QTimer watcher;
    watcher.callOnTimeout([&] {
        if (auto* box = shown<QMessageBox>()) {
            warning = box->text();
            box->accept();
        }
    });
    watcher.start(20);
    offer();
    check();
    upgrade();
    EXPECT_EQ(warning, "无法识别映像tessaline-setup.deb\n");
}

TEST_F(Installer, TakesItsNameFromTheUrlsPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"a/Setup_3.4.0.exe", "Setup_3.4.0.exe"},
        {"Setup.EXE", "Setup.EXE.exe"},
        {"a.dmg?v=1/..", "a.dmg"},
        {"..%2F..%2Fb.deb", "b.deb"},
    };
    for (const auto& [end, name] : cases)
        EXPECT_EQ(updates::installerPathFor(QString("https://host/") + end), config.tempPath() + name);
}

TEST_F(Installer, AnUnsafeUrlFetchesAndDeletesNothing) {
    offer();
    const QString kept = test::writeFile(config.tempPath() + "folder.exe/kept", "x");
    platform.http().route("/moved.exe",
                          sandbox::HttpResponse::redirect(unsafeUrl(Releases::kInstallerPath).toStdString()));
    QStringList urls{unsafeUrl(Releases::kInstallerPath)};
    for (const char* end : {"a/", "a/..", "a/%2E%2E", "a/.", "...exe", ".deb", "folder.exe", "moved.exe"})
        urls << QString::fromStdString(platform.http().secureUrl(end));
    for (const QString& url : urls) {
        KVNHttpRequest request;
        EXPECT_EQ(updates::downloadInstaller(request, url, "3.4.0"), "") << url.toStdString();
        ASSERT_TRUE(fileExists(kept)) << url.toStdString();
    }
    EXPECT_THAT(platform.http().requests(Releases::kInstallerPath), IsEmpty());
}

TEST_F(Installer, IsFetchedAgainWhenItsUrlHasAQuery) {
    offer();
    test::writeFile(path, "an older version");
    KVNHttpRequest request;
    const QString url = QString::fromStdString(platform.http().url(Releases::kInstallerPath)) + "?v=2";
    EXPECT_EQ(updates::downloadInstaller(request, url, "3.4.0"), path);
    EXPECT_TRUE(test::readFile(path) == bytes);
}

TEST_F(Installer, OldOnesAreCleanedAway) {
    const std::pair<const char*, int> hoursOld[] = {{"old.exe", 73},    {"old.exe.download", 73}, {"recent.deb", 71},
                                                    {"notes.txt", 720}, {"old.EXE", 720},         {"future.dmg", -99}};
    for (const auto& [name, hours] : hoursOld) {
        QFile file(test::writeFile(config.tempPath() + name, "x"));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.setFileTime(QDateTime::currentDateTime().addSecs(-hours * 3600), QFile::FileModificationTime);
    }
    helper.cleanOutdatedPackage();
    ASSERT_EVENTUALLY(tempFiles().size() < 6);
    EXPECT_THAT(tempFiles(), ElementsAre("future.dmg", "notes.txt", "old.EXE", "recent.deb"));
}

} // namespace
