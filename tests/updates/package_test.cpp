#include "agent/node_client_thread.h"
#include "agent/node_package.h"
#include "agent/node_server_mgr.h"
#include "base/files.h"
#include "tests/support/app_file.h"
#include "tests/updates/updates_fixture.h"
#include "updates/manifest.h"
#include "updates/resource_update_manager.h"
#include "updates/resource_update_popup.h"
#include "updates/resource_upgrade_helper.h"
#include "widgets/progress_dialog.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThreadPool>

#include <optional>

namespace {

using Helper = KVNJSResourceUpgradeHelper;
using Popup = KVNJSResourceUpdatePopup;
using sandbox::Releases;

class Packages : public UpdatesFixture {
protected:
    ~Packages() override { KVNNodeServerMgr::instance()->quitApp(); }

    static std::string package(const char* version) {
        return Releases::packAgent(test::builtPath("sandbox/agent"), version);
    }

    /// What the commands leave in "out.tgz". They find a "dist" with a manifest in their folder.
    static std::string handMade(const QString& commands) {
        const QTemporaryDir work;
        test::writeFile(work.filePath("dist/manifest.json"), R"({"version":"2.0.0"})");
        EXPECT_EQ(QProcess::execute("sh", {"-ec", "cd " + work.path() + "; " + commands}), 0);
        return test::readFile(work.filePath("out.tgz")).toStdString();
    }

    void putPackage(const QString& folder, const QByteArray& version) {
        test::writeFile(config.nodeDistDir() + folder + "/manifest.json", R"({"version":")" + version + "\"}");
    }

    static QString activeVersion() { return updates::readActiveManifest().value("version").toString(); }
    static QString cardTitle() { return text(shown<Popup>(), "label_title_"); }
    static QString progressText() { return text(shown<KVNProgressDialog>(), "labe_text_"); }
    size_t checksMade() { return platform.http().requests(Releases::kPackageCheck).size(); }

    static void askAgentVersion() {
        KVNNodeClientThread::instance()->postMessage(agentMessage("execute_command", R"({"command":"/version"})"));
    }

    /// The answer reaches the GUI thread only once its event loop runs, so it may have been asked for before.
    static void expectVersionAnswer(const QString& version) {
        QString answer;
        const QObject context;
        QObject::connect(KVNNodeClientThread::instance(), &KVNNodeClientThread::sigReceivedNewMsg, &context,
                         [&](const QString& message) { answer = message; });
        ASSERT_EVENTUALLY(answer.contains("dialogue_end"));
        EXPECT_THAT(answer.toStdString(), testing::HasSubstr(version.toStdString()));
    }

    static void expectAgentVersion(const QString& version) {
        askAgentVersion();
        expectVersionAnswer(version);
    }

    void awaitOffer() {
        const QPointer<Popup> old = shown<Popup>();
        presenter.checkNow();
        ASSERT_EVENTUALLY(!old && shown<Popup>());
    }

    /// Whether the card ends up ready.
    bool download() {
        awaitOffer();
        click(shown<Popup>(), "pushButton_update_");
        EXPECT_EQ(cardTitle(), "后台下载中，请稍等...");
        EXPECT_EVENTUALLY(shown<Popup>() && shown<Popup>()->state() != Popup::State::Downloading);
        return cardTitle() == "更新已就绪";
    }

    void expectRefused() {
        EXPECT_FALSE(download());
        EXPECT_EQ(shown<Popup>()->findChild<QTextEdit*>()->toPlainText(), "智能体更新至 2.0.0\n\n下载更新失败");
        EXPECT_FALSE(fileExists(Helper::stagingDistPath()));
        EXPECT_EQ(activeVersion(), "1.0.0");
    }

    KVNJSResourceUpdateManager& manager = *KVNJSResourceUpdateManager::instance();
};

TEST_F(Packages, OfferDownloadAndSwitchRestartTheAgentAtTheNewVersion) {
    KVNNodeServerMgr::instance()->startNodeServer();
    expectAgentVersion("1.0.0");
    for (const char* version : {"1.1.0", "1.2.0"}) {
        const QString before = activeVersion();
        releases.offerPackage(version, package(version));
        ASSERT_TRUE(download());
        EXPECT_EQ(text(shown<Popup>(), "label_version_"), QString("新版本 %1，当前版本 %2").arg(version, before));
        test::saveSnapshot(*shown<Popup>(), "update-card-ready");

        click(shown<Popup>(), "pushButton_update_");
        EXPECT_FALSE(shown<Popup>());
        EXPECT_EQ(progressText(), "正在更新资源");
        expectAgentVersion(version);
        ASSERT_EVENTUALLY(progressText() == "资源更新成功");
        ASSERT_EVENTUALLY(!shown<KVNProgressDialog>());
    }
    EXPECT_THAT(QDir(config.nodeDistDir()).entryList({"[a-z]*"}), testing::ElementsAre("active", "staging"));
    EXPECT_TRUE(QDir(Helper::stagingPath()).isEmpty());
}

TEST_F(Packages, OffersOnlyWhatIsNewerAndSkipsADownloadThatIsDone) {
    releases.offerPackage("1.0.0", "unused");
    manager.checkForUpdates();
    manager.checkForUpdates();
    ASSERT_EVENTUALLY(test::logText().contains("is up to date"));
    ASSERT_EVENTUALLY(QThreadPool::globalInstance()->activeThreadCount() == 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(checksMade(), 1);
    EXPECT_FALSE(shown<Popup>());

    releases.offerPackage("1.2.9", "unused");
    awaitOffer();
    EXPECT_EQ(cardTitle(), "发现新版本");
    test::saveSnapshot(*shown<Popup>(), "update-card-offer");
    putPackage("staging/dist", "1.3.0");
    awaitOffer();
    EXPECT_EQ(cardTitle(), "更新已就绪");
    click(shown<Popup>(), "pushButton_cancel_");
    ASSERT_EVENTUALLY(!window.findChild<Popup*>());
    EXPECT_EQ(config.getSetting("js_resource_last_check"), "");
}

TEST_F(Packages, ThePeriodicCheckKeepsItsIntervalAcrossRuns) {
    for (const char* unusable : {"0", "-5", "soon"}) {
        config.setSetting("js_resource_check_interval", unusable);
        EXPECT_EQ(manager.checkIntervalSeconds(), 172800);
    }
    const QString last = QString::number(QDateTime::currentSecsSinceEpoch());
    config.setSetting("js_resource_last_check", last);
    config.setSetting("js_resource_check_interval", "2");
    manager.startPeriodicCheck();
    EXPECT_TRUE(test::logText().contains("Periodic check skipped, last check"));
    ASSERT_EVENTUALLY(checksMade() > 0 && config.getSetting("js_resource_last_check") != last);
}

TEST_F(Packages, AnIntervalBeyondTheTimersReachWaitsAsLongAsItCan) {
    // In milliseconds this overflows 32 bits to less than a second.
    config.setSetting("js_resource_check_interval", "4294968");
    config.setSetting("js_resource_last_check", QString::number(QDateTime::currentSecsSinceEpoch()));
    const auto skips = [] { return test::logText().count("Periodic check skipped, last check"); };
    manager.startPeriodicCheck();
    ASSERT_EQ(skips(), 1);
    EXPECT_FALSE(test::waitFor([&] { return skips() > 1; }, std::chrono::milliseconds(1500)));
}

TEST_F(Packages, ABrokenDownloadIsRetriedFromItsStart) {
    releases.offerPackage("2.0.0", package("2.0.0"));
    platform.http().intercept(Releases::kPackagePath, [first = std::make_shared<bool>(true)](auto&, auto& proceed) {
        sandbox::HttpResponse response = proceed();
        if (std::exchange(*first, false))
            response.cutAfter = 100;
        return response;
    });
    EXPECT_TRUE(download());
}

TEST_F(Packages, RefusesAWrongHashAndDamagedArchives) {
    releases.offerPackage("2.0.0", package("2.0.0"), {{"file_hash", QString(32, '0')}});
    expectRefused();
    const std::string whole = handMade("head -c 300000 /dev/urandom >big; mv big dist; "
                                       "tar -czf out.tgz dist/manifest.json dist/big");
    for (const std::string& archive :
         {whole.substr(0, whole.size() / 2), handMade("mv dist/manifest.json dist/other; tar -czf out.tgz dist")}) {
        releases.offerPackage("2.0.0", archive);
        expectRefused();
    }
}

TEST_F(Packages, RefusesArchivesThatReachOutside) {
    const QString outside = config.nodeDistDir();
    for (const QString& commands : QStringList{
             "touch x; tar -czPf out.tgz dist x --transform 's,^x,../../escaped,'",
             "ln -s " + outside + " dist/out; touch x; tar -czf out.tgz dist x --transform 's,^x,dist/out/escaped,'",
             "ln -s ../../../../cfg.dat dist/settings; tar -czf out.tgz dist",
             "mkdir dist/a; ln -s .. dist/a/up; ln -s a/up/.. dist/out; tar -czf out.tgz dist",
             "mv dist real; ln -s real dist; tar -czf out.tgz dist real",
         }) {
        SCOPED_TRACE(commands.toStdString());
        releases.offerPackage("2.0.0", handMade(commands));
        expectRefused();
        EXPECT_FALSE(fileExists(outside + "escaped"));
    }
    releases.offerPackage("2.0.0",
                          handMade("mkdir dist/bin; ln -s ../manifest.json dist/bin/in; tar -czf out.tgz dist"));
    EXPECT_TRUE(download());
}

TEST_F(Packages, WithoutAHashEveryHopHasToBeSafe) {
    const QString unsafe = unsafeUrl(Releases::kPackagePath);
    platform.http().route("/moved", sandbox::HttpResponse::redirect(unsafe.toStdString()));
    for (const QString& url : {unsafe, QString::fromStdString(platform.http().secureUrl("moved"))}) {
        releases.offerPackage("2.0.0", package("2.0.0"), {{"file_hash", ""}, {"dist_url", url}});
        expectRefused();
    }
    EXPECT_THAT(platform.http().requests(Releases::kPackagePath), testing::IsEmpty());

    releases.offerPackage("2.0.0", package("2.0.0"), {{"dist_url", unsafe}});
    EXPECT_TRUE(download());
    releases.offerPackage("3.0.0", package("3.0.0"), {{"file_hash", ""}});
    EXPECT_TRUE(download());
}

TEST_F(Packages, TheLoginCookiesGoOnlyToThePlatformsOwnHosts) {
    sandbox::HttpServer elsewhere("127.0.0.2");
    const std::string archive = package("2.0.0");
    elsewhere.route(Releases::kPackagePath, sandbox::HttpResponse::text(archive, "application/octet-stream"));
    releases.offerPackage("2.0.0", archive,
                          {{"dist_url", QString::fromStdString(elsewhere.url(Releases::kPackagePath))}});
    EXPECT_TRUE(download());
    const std::vector<sandbox::HttpRequest> foreign = elsewhere.requests(Releases::kPackagePath);
    ASSERT_EQ(foreign.size(), 1u);
    EXPECT_EQ(foreign[0].header("cookie"), "");

    releases.offerPackage("3.0.0", package("3.0.0"));
    EXPECT_TRUE(download());
    EXPECT_NE(platform.http().requests(Releases::kPackagePath).back().cookie("token"), "");
}

TEST_F(Packages, AFailedRenameKeepsTheOldPackageAndRestartsTheAgent) {
    // A folder cannot be renamed from another file system.
    const QTemporaryDir elsewhere("/dev/shm/staging-XXXXXX");
    ASSERT_TRUE(QFile::link(elsewhere.path(), config.nodeDistDir() + "staging"));
    putPackage("staging/dist", "2.0.0");
    KVNNodeServerMgr::instance()->startNodeServer();
    expectAgentVersion("1.0.0");

    manager.startUpdateProcess();
    ASSERT_EVENTUALLY(progressText() == "Failed to replace JS resources，使用之前的资源");
    test::saveSnapshot(*shown<KVNProgressDialog>(), "update-failed");
    expectAgentVersion("1.0.0");
    EXPECT_FALSE(fileExists(Helper::activePath()));

    putPackage("active/dist", "1.5.0");
    EXPECT_FALSE(Helper::instance()->replaceResources());
    EXPECT_EQ(activeVersion(), "1.5.0");
}

TEST_F(Packages, ASwitchEndsAStartThatIsStillSearchingForAPort) {
    putPackage("staging/dist", "2.0.0");
    KVNNodeServerMgr::instance()->startNodeServer();
    ASSERT_EQ(KVNNodeServerMgr::instance()->state(), NodeServerState::CheckingPort);
    // Else the search's answer would launch the agent while its files are moved.
    EXPECT_TRUE(Helper::instance()->replaceResources());
    EXPECT_EQ(KVNNodeServerMgr::instance()->state(), NodeServerState::Stopped);
    EXPECT_EQ(activeVersion(), "2.0.0");
}

TEST_F(Packages, AStartAskedForDuringTheSwitchRunsTheNewPackageAfterIt) {
    ASSERT_TRUE(makePath(Helper::stagingPath()));
    ASSERT_EQ(QProcess::execute("cp", {"-rL", test::builtPath("sandbox/agent"), Helper::stagingDistPath()}), 0);
    putPackage("staging/dist", "2.0.0");
    KVNNodeServerMgr* const supervisor = KVNNodeServerMgr::instance();
    supervisor->startNodeServer();
    std::optional<NodeServerState> duringSwitch;
    const QObject context;
    // Between the stop and the move, as a page's "execute_command" or the push channel could ask: its text waits for
    // the agent that the held start launches.
    QObject::connect(Helper::instance(), &Helper::sigNodeServerStopped, &context, [&] {
        supervisor->startNodeServer();
        askAgentVersion();
        duringSwitch = supervisor->state();
    });
    EXPECT_TRUE(Helper::instance()->replaceResources());
    EXPECT_EQ(duringSwitch, NodeServerState::Stopped);
    expectVersionAnswer("2.0.0");
}

TEST_F(Packages, StartUpMendsWhateverAKilledSwitchLeft) {
    const struct {
        const char* active;
        const char* previous;
        const char* inUse;
    } cases[] = {{nullptr, nullptr, "1.0.0"}, {nullptr, "1.5.0", "1.5.0"}, {"2.0.0", "1.5.0", "2.0.0"}};
    for (const auto& [active, previous, inUse] : cases) {
        removePath(Helper::activePath());
        makePath(Helper::activePath());
        if (active)
            putPackage("active/dist", active);
        if (previous)
            putPackage("previous", previous);
        Helper::instance()->cleanActivePathOnVersionChange();
        EXPECT_EQ(activeVersion(), inUse);
        EXPECT_FALSE(fileExists(config.nodeDistDir() + "previous"));
    }
}

TEST_F(Packages, AKillInTheMiddleOfSwitchingLeavesTheDownloadedPackage) {
    for (int round = 0; round < 20; ++round) {
        test::ChildProcess client(test::builtPath("endless_switch"),
                                  {qApp->organizationName(), qApp->applicationName()});
        for (int switches = 0; switches <= round; ++switches)
            ASSERT_EQ(client.nextLine(), "switched");
        client.kill();
        client.waitForFinished();
        Helper::instance()->cleanActivePathOnVersionChange();
        ASSERT_EQ(activeVersion(), "2.0.0");
    }
}

TEST_F(Packages, AnotherClientVersionDropsTheDownloadedPackage) {
    putPackage("active/dist", "1.5.0");
    config.setSetting("lastappversion", "99.0.0");
    EXPECT_TRUE(Helper::instance()->cleanActivePathOnVersionChange());
    EXPECT_FALSE(fileExists(Helper::activePath()));
    EXPECT_EQ(config.getSetting("lastappversion"), config.app().version);
}

TEST_F(Packages, TheCardFollowsTheWindowAndHidesWithIt) {
    releases.offerPackage("2.0.0", "unused");
    awaitOffer();
    const Popup* card = shown<Popup>();
    const auto inCorner = [&] {
        return card->isVisible() &&
               card->geometry().bottomRight() == window.frameGeometry().bottomRight() - QPoint(20, 20);
    };
    ASSERT_EVENTUALLY(inCorner());
    window.setGeometry(400, 200, 800, 600);
    ASSERT_EVENTUALLY(window.width() == 800 && inCorner());

    for (const auto vanish : {&QWidget::hide, &QWidget::showMinimized}) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        (window.*vanish)();
        ASSERT_EVENTUALLY(!card->isVisible());
        window.showNormal();
        ASSERT_EVENTUALLY(inCorner());
    }
}

} // namespace
