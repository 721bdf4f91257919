#include "base/shell_actions.h"
#include "net/http/http_request.h"
#include "os/desktop.h"
#include "os/file_dialogs.h"
#include "tests/support/app_file.h"
#include "tests/support/bridge/browser.h"
#include "tests/support/bridge/test_page.h"
#include "tests/support/platform/platform.h"
#include "tests/support/test.h"
#include "web/view/windows/web_browser.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

using nlohmann::json;
using test::scratchPath;

namespace {

json at(const QString& path) {
    return {{"path", path.toStdString()}};
}

QString savedPicture(const QString& name, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(scratchPath(name), "png");
    return scratchPath(name);
}

QList<KVNWebBrowser*> browsers() {
    QList<KVNWebBrowser*> found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* browser = qobject_cast<KVNWebBrowser*>(window))
            found += browser;
    }
    return found;
}

class SystemMethods : public testing::Test, private ShellActions {
protected:
    SystemMethods() {
        ShellActions::install(this);
        os::openUrl.replace([this](const QUrl& url) {
            opened = url;
            return true;
        });
        os::runFileDialog.replace([this](const os::FileDialog& dialog) {
            filter = dialog.filter;
            return chosen;
        });
    }

    json ask(const char* method, const json& params = json::object()) {
        return page->call("system", method, params).json();
    }

    test::Platform platform;
    std::unique_ptr<test::TestPage> page = (test::startBrowser(), std::make_unique<test::TestPage>());
    QUrl opened;
    QStringList chosen;
    QString filter;

private:
    QWidget* mainWidget() const override { return &mainWindow_; }

    mutable QWidget mainWindow_;
};

TEST_F(SystemMethods, TakeTheirDefaultsFromParametersThatAreNoObject) {
    const std::string version = ask("getVersion")["version"];
    for (const char* params : {"[1]", "\"text\"", "7", "null", "{\"path\":"}) {
        const test::Answer answer = page->await(page->sendText("system", "getVersion", params));
        EXPECT_EQ(answer.errMsg, "") << params;
        EXPECT_EQ(answer.json(), json({{"version", version}})) << params;
        EXPECT_EQ(page->await(page->sendText("system", "isFileExist", params)).json(), json({{"exist", false}}));
    }
}

TEST_F(SystemMethods, HandsLinksAndFilesToTheDesktopUnmangled) {
    page->send("system", "openUrl", {{"url", "HTTPS%3A%2F%2Fa.example%2Fb"}});
    EXPECT_EVENTUALLY(opened == QUrl("https://a.example/b"));
    ask("openChat", {{"groupId", "88"}});
    EXPECT_EQ(opened.toEncoded(), "korvaneoa://openchat?groupid=88");
    ask("openChat", {{"groupId", 89.9}});
    EXPECT_EQ(opened.toEncoded(), "korvaneoa://openchat?groupid=89");
    ask("openChat", {{"groupId", 1e300}, {"uid", "7"}});
    EXPECT_EQ(opened.toEncoded(), "korvaneoa://openchat?uid=7");
    ask("openChat", {{"uid", "7&groupid=1"}});
    EXPECT_EQ(opened.toEncoded(), "korvaneoa://openchat?uid=7%26groupid%3D1");

    const QString path = test::writeFile(scratchPath("50% #1?.txt"), "text");
    EXPECT_EQ(ask("openFile", at(path))["success"], true);
    EXPECT_EQ(opened.toLocalFile(), path);
    EXPECT_EQ(ask("openFile", at(path + 'x'))["success"], false);
}

TEST_F(SystemMethods, ReusesWindowsByKeyAndTrustsOnlyApplicationsAndOwnHtml) {
    sandbox::HttpServer foreign("127.0.0.2");
    foreign.route("/*", sandbox::HttpResponse::html("<title>page</title>"));
    const auto openTwiceAndCall = [&](const char* method, const json& params) {
        qDeleteAll(browsers());
        page->send("system", method, params);
        page->send("system", method, params);
        EXPECT_EVENTUALLY(!browsers().isEmpty());
        KVNWebBrowser* const window = browsers().value(0);
        EXPECT_TRUE(test::becomesTrue(*window, "document.title === 'page'"));
        test::evaluate(*window,
                       "onCallback = () => window.answered = true, KVNJSBridge('system', 'getVersion', 'id', '')");
        EXPECT_EQ(browsers().size(), 1);
        return window;
    };
    const json application{{"url", foreign.url("/app")}, {"appId", 123}};
    EXPECT_TRUE(test::becomesTrue(*openTwiceAndCall("openApp", application), "window.answered"));
    const json html{{"htmlContent", "<title>page</title>"}, {"uniqueWindow", true}};
    EXPECT_TRUE(test::becomesTrue(*openTwiceAndCall("openUrl", html), "window.answered"));

    EXPECT_FALSE(test::logText().contains("untrusted origin"));
    openTwiceAndCall("openUrl", {{"url", foreign.url("/?innerBrowser=true")}, {"uniqueWindow", true}});
    EXPECT_EVENTUALLY(test::logText().contains("untrusted origin http://127.0.0.2"));
}

TEST_F(SystemMethods, DescribesWhatTheUserSelects) {
    chosen = QStringList{test::writeFile(scratchPath("tree/Photo.JPG"), "12345"),
                         test::writeFile(scratchPath("tree/sub/README"), "12")};
    const json files = ask("openSelectFile", {{"multiFile", true}, {"accept", " .png, ,jpg ,*.gif"}})["fileInfo"];
    EXPECT_EQ(filter, "文件(*.png *jpg *.gif)");
    EXPECT_EQ(files[0]["mimeType"], "image/jpg");
    EXPECT_EQ(files[1]["mimeType"], "application/");

    chosen = QStringList{scratchPath("tree")};
    const json folder = ask("openSelectFile", {{"isFolder", true}})["fileInfo"][0];
    EXPECT_EQ(json({folder["name"], folder["fileCount"], folder["totalSize"]}), json({"tree", 2, 7}));
    chosen = QStringList{"/"};
    EXPECT_EQ(ask("openSelectFile", {{"isFolder", true}})["errInfo"], "不能选择根路径");
    chosen.clear();
    EXPECT_EQ(ask("openSelectFile"), json({{"success", false}}));
}

TEST_F(SystemMethods, SavesArtifactsWithoutHarmingTheSource) {
    const QString file = test::writeFile(scratchPath("report/.a.txt"), "new");
    QFile::link(scratchPath("report"), scratchPath("report/loop"));
    const auto save = [&](const QString& source, const QString& target) {
        chosen = QStringList{target};
        return ask("saveAIFileArtifact", at(source));
    };

    EXPECT_EQ(save(file, scratchPath("report/loop/.a.txt"))["success"], true);
    EXPECT_EQ(test::readFile(file), "new");
    const QString older = test::writeFile(scratchPath("out/report/a.txt"), "old");
    EXPECT_EQ(save(file, older)["success"], true);
    EXPECT_EQ(test::readFile(older), "new");

    EXPECT_EQ(save(scratchPath("report"), scratchPath("out"))["targetPath"],
              scratchPath("out/report(1)").toStdString());
    EXPECT_EQ(test::readFile(scratchPath("out/report(1)/.a.txt")), "new");
    EXPECT_TRUE(QFileInfo(scratchPath("out/report(1)/loop")).isSymLink());
    EXPECT_EQ(save(scratchPath("report"), scratchPath("report/loop"))["error"], "不能将文件夹拷贝到其自身或子路径下");
    EXPECT_EQ(save("/dev/null", older)["error"], "路径类型不支持");
}

TEST_F(SystemMethods, MakesThumbnailsAndUploadsOnlyPictures) {
    platform.signIn();
    for (const auto& [size, thumbnail] :
         {std::pair<QSize, QSize>{{400, 300}, {400, 300}}, {{1920, 1080}, {520, 293}}, {{6, 30000}, {5, 27712}}}) {
        const json info = ask("getImageData", at(savedPicture("a.png", size)))["fileInfo"];
        EXPECT_EQ(info["width"], size.width());
        const QByteArray bytes = QByteArray::fromBase64(info["thumbData"].get<std::string>().c_str());
        EXPECT_EQ(QImage::fromData(bytes).size(), thumbnail);
    }
    EXPECT_EQ(ask("getImageData", at(scratchPath("missing")))["success"], false);

    EXPECT_EQ(ask("uploadImageFile", at(test::writeFile(scratchPath("a.txt"), "text")))["success"], false);
    EXPECT_TRUE(platform.http().requests("/sfs/*").empty());
    const QString picture = savedPicture("b.PNG", {30, 20});
    const json uploaded = ask("uploadImageFile", at(picture))["fileInfo"];
    EXPECT_EQ(uploaded["mimeType"], "image/png");
    KVNHttpRequest download;
    ASSERT_TRUE(download.SyncSendRequest(uploaded["fileUrl"], false, {}, {}, {}, 30));
    EXPECT_EQ(download.responseText(), test::readFile(picture).toStdString());

    platform.http().route("/sfs/upload/bizfile", sandbox::HttpResponse::json({{"code", 500}, {"fileUrl", "x"}}));
    EXPECT_EQ(ask("uploadImageFile", at(picture))["success"], false);
}

TEST_F(SystemMethods, StartsWithTheDesktopOnlyWhenTheEntryIsWritten) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart";
    test::writeFile(folder, "in the way");
    EXPECT_EQ(ask("setStartUpWhenPowerOn", {{"startUp", true}})["result"], false);
    QFile::remove(folder);
    for (const bool startUp : {true, false}) {
        EXPECT_EQ(ask("setStartUpWhenPowerOn", {{"startUp", startUp}})["result"], true);
        EXPECT_EQ(ask("getStartUpWhenPowerOn")["startUp"], startUp);
        EXPECT_EQ(QDir(folder).isEmpty(), !startUp);
    }

    // Installed, it starts through the command on the PATH.
    const QString command = QDir::temp().filePath("bin/tessaline");
    QDir::temp().mkpath("bin");
    ASSERT_TRUE(QFile::link(QCoreApplication::applicationFilePath(), command));
    qputenv("PATH", QFileInfo(command).path().toUtf8() + ':' + qgetenv("PATH"));
    EXPECT_EQ(ask("setStartUpWhenPowerOn", {{"startUp", true}})["result"], true);
    EXPECT_THAT(test::readFile(folder + "/tessaline.desktop").toStdString(),
                testing::HasSubstr("\nExec=\"" + command.toStdString() + "\"\n"));
}

} // namespace
