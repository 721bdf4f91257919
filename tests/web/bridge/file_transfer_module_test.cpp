#include "base/files.h"
#include "business/filetransfer/file_transfer_biz.h"
#include "business/message/message_biz.h"
#include "os/desktop.h"
#include "os/file_dialogs.h"
#include "store/settings/config_biz.h"
#include "tests/support/bridge/test_page.h"
#include "tests/support/platform/platform.h"
#include "tests/support/test.h"
#include "web/bridge/filetrans/file_transfer_module.h"
#include "web/bridge/js_process_manager.h"
#include "web/bridge/system/web_file_download_mgr.h"
#include "web/view/paste_and_drop.h"

#include <QDir>
#include <QImage>
#include <QMimeData>

using namespace testing;
using nlohmann::json;
using sandbox::FileStore;
using sandbox::HttpResponse;
using test::readFile;
using test::scratchPath;
using test::writeFile;

namespace {

constexpr char kDirectorySynchronised[] = "contact.user.syncfinish";
constexpr char kDownloadFinished[] = "system.download.finished";

QString textOf(const json& value) {
    return QString::fromStdString(value);
}

class FileTransferModule : public Test {
protected:
    FileTransferModule() {
        CGlobalConfigBiz::instance()->open();
        CGlobalConfigBiz::instance()->setBool(TQ_G_KEY_AUTO_DOWNLOAD_CHAT_FILE, true);
        KVNJSProcFileTransferModule::installAutoDownload();
        os::runFileDialog.replace([this](const os::FileDialog& dialog) {
            suggestions << dialog.start;
            return choice.isEmpty() ? QStringList() : QStringList(choice);
        });
        os::openUrl.replace([this](const QUrl&) { return ++openedCount > 0; });
        makePath(folder);
        page.listen(transfer::kFinishedEvent);
        page.listen(kDownloadFinished);
        page.listen(kDirectorySynchronised);
        signIn(sandbox::kEmployee);
    }

    /// Waits until messaging has caught up: what it fetches meanwhile does not count as newly received.
    void signIn(const char* uid) {
        platform.signIn(uid);
        page.nextEvent(kDirectorySynchronised);
        ASSERT_EVENTUALLY(CIMMessageBiz::GetCurrentUid() == uid);
        const auto isIdle = std::make_shared<std::atomic<bool>>();
        CIMMessageBiz::instance()->post([isIdle] { *isIdle = true; });
        ASSERT_EVENTUALLY(*isIdle);
    }

    json ask(const char* method, const json& params = json::object()) {
        return page.call("filetrans", method, params).json();
    }

    json finished() { return page.nextEvent(transfer::kFinishedEvent); }

    /// Gives what a page puts into the message.
    json upload(const std::string& chatId, const std::string& name, const QByteArray& bytes) {
        const std::string path = writeFile(scratchPath("upload"), bytes).toStdString();
        EXPECT_EQ(ask("addFileToChat", {{"chatId", chatId}, {"fileInfo", {{"path", path}, {"name", name}}}})["success"],
                  true);
        json file = finished();
        file["chatId"] = chatId;
        return file;
    }

    json uploadToCloud(const QString& path) {
        const json fileInfo{{"path", path.toStdString()}, {"name", "name"}, {"isFolder", dirExists(path)}};
        ask("addFileOrFolderToCloudDiskFolder", {{"shareType", 1}, {"fileInfo", fileInfo}});
        return finished();
    }

    json downloadByUrl(const std::string& url, const std::string& extraArgs = {}) {
        const json params{{"url", url}, {"name", "name"}, {"extraArgs", extraArgs}};
        EXPECT_EQ(page.call("system", "downloadCloudFile", params).json()["start"], true);
        return page.nextEvent(kDownloadFinished);
    }

    QStringList savedNames() const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    test::Platform platform;
    test::TestPage page;
    const QString folder = scratchPath("saved");
    QString choice = folder + "/chosen";
    QStringList suggestions;
    std::atomic<int> openedCount = 0;
};

TEST_F(FileTransferModule, AReceivedFileDownloadsByItselfAndIsSaved) {
    const int64_t groupId = platform.world()->createGroup("team", {sandbox::kEmployee, sandbox::kColleague}).id;
    const QByteArray forOne = test::randomBytes(300'000, 1);
    const QByteArray forAll = test::randomBytes(300'000, 2);
    const json single = upload(std::string("u") + sandbox::kColleague, "../../x", forOne);
    const json group = upload("g" + std::to_string(groupId), "..\\x", forAll);
    platform.signOut();
    signIn(sandbox::kColleague);

    const auto receive = [&](sandbox::Chat& chat, const json& file, const QByteArray& bytes, const QString& name) {
        const KVNS::ChatMsgBody body{.seqId = std::stoll(file["seqId"].get<std::string>()),
                                     .type = KVNS::ContentType::kFile,
                                     .extdata = file.dump()};
        platform.switchboard()->post(chat, {.fromId = sandbox::kEmployee, .content = Lorq::pack(body)});
        const json task = finished();
        EXPECT_EQ(task["autoCacheTask"], true);
        EXPECT_THAT(task["fullPath"].get<std::string>(),
                    EndsWith(QDate::currentDate().toString("yyyy-MM/").toStdString() + name.toStdString()));
        EXPECT_EQ(readFile(textOf(task["fullPath"])), bytes);
        EXPECT_EQ(ask("autoFileExist", {{"seqId", file["seqId"]}})["exist"], true);

        page.send("filetrans", "autoSaveAsFile", {{"seqId", file["seqId"]}, {"fileName", "R&D<1>.doc"}});
        EXPECT_EVENTUALLY(readFile(choice) == bytes);
    };
    sandbox::Chat& singleChat = platform.world()->singleChat(sandbox::kEmployee, sandbox::kColleague);
    receive(singleChat, single, forOne, "x");
    sandbox::Chat& groupChat = platform.world()->groupChat(groupId);
    receive(groupChat, group, forAll, "x(1)");

    EXPECT_EQ(suggestions.last(), folder + "/R&D&lt;1&gt;.doc");
    EXPECT_THAT(platform.http().requests(FileStore::kContentPath), SizeIs(2));
    EXPECT_THAT(ask("getFileTransferList")["finished"], SizeIs(2));
}

TEST_F(FileTransferModule, AFailedDownloadIsNeitherOpenedNorSavedAndResumesIntoTheCache) {
    const json file = upload("u10003", "a.txt", "content");
    writeFile(choice, "old");
    platform.rpc().failNext("getCopyDownUrl", sandbox::RpcFault::refusal(500), 2);
    ask("autoSaveAsFile", file);
    finished();
    const std::string open = page.send("filetrans", "autoOpenFile", file);
    const json failed = finished();
    page.await(open, 1);
    EXPECT_THAT(page.answers(open), Contains(Field(&test::Answer::result, R"({"success":false})")));
    EXPECT_EQ(readFile(choice), "old");
    EXPECT_EQ(openedCount, 0);

    EXPECT_EQ(ask("resumeFileTransferTask", {{"taskId", failed["taskId"]}})["success"], true);
    const QString cached = textOf(finished()["fullPath"]);
    EXPECT_EQ(ask("autoFileExist", file)["exist"], true);
    page.send("filetrans", "autoOpenFile", file);
    EXPECT_EVENTUALLY(openedCount == 1);

    // A name that differs only in its case is another file.
    choice = QFileInfo(cached).path() + '/' + QFileInfo(cached).fileName().toUpper();
    page.send("filetrans", "autoSaveAsFile", file);
    EXPECT_EVENTUALLY(readFile(choice) == "content");
}

TEST_F(FileTransferModule, AChatFileGoesWhereTheUserChooses) {
    const json file = upload("u10003", "/etc/R&D.doc", "content");
    choice = folder + "/R&D.doc";
    EXPECT_EQ(ask("downloadChatFile", file)["taskInfo"]["fileName"], "R&amp;D.doc");
    finished();
    EXPECT_EQ(readFile(choice), "content");

    choice.clear();
    EXPECT_EQ(ask("downloadChatFile", file), (json{{"success", false}, {"errInfo", "已取消"}}));
    EXPECT_EQ(suggestions.last(), folder + "/R&D.doc");
}

TEST_F(FileTransferModule, SeveralCloudEntriesGetFreeNamesInsideTheFolder) {
    const json file = uploadToCloud(writeFile(scratchPath("tree/leaf"), "leaf"));
    const json tree = uploadToCloud(scratchPath("tree"));
    const auto fileEntry = [&](const char* name) {
        return json{{"shareType", 1}, {"fileId", file["fileId"]}, {"fileName", name}};
    };
    const auto folderEntry = [&](const char* name) {
        return json{{"shareType", 1}, {"isFolder", true}, {"dirId", tree["nodeId"]}, {"folderName", name}};
    };
    writeFile(folder + "/x", "mine");
    choice = folder;
    const json answer = ask("downloadCloudFileOrFolder", {fileEntry("../../x"), fileEntry("x"), fileEntry("R&D"),
                                                          folderEntry("../d"), folderEntry("d"), folderEntry("..")});
    for (size_t count = answer["taskInfo"].size(); count > 0; --count)
        EXPECT_EQ(finished()["taskStatus"], transfer::kFinished);
    EXPECT_THAT(savedNames(), UnorderedElementsAre("x", "x(1)", "x(2)", "R&D", "d", "d(1)", "noname"));
    EXPECT_EQ(readFile(folder + "/x"), "mine");
    EXPECT_EQ(readFile(folder + "/d(1)/leaf"), "leaf");

    for (int number = 2; number <= 998; ++number)
        makePath(folder + QString("/d(%1)").arg(number));
    EXPECT_EQ(ask("downloadCloudFileOrFolder", json::array({folderEntry("d")})), (json{{"success", false}}));
}

TEST_F(FileTransferModule, APictureIsFetchedAndPutOnTheCloudDisk) {
    platform.http().route("/picture", HttpResponse::text("pixels"));
    json params{{"shareType", 1}, {"imageName", "cat"}, {"isGif", true}, {"imageUrl", platform.http().url("missing")}};
    EXPECT_EQ(ask("saveImageToToCloudDisk", params)["errInfo"], "图片下载失败");

    params["imageUrl"] = platform.http().url("picture");
    EXPECT_EQ(ask("saveImageToToCloudDisk", params)["success"], true);
    const json task = finished();
    const FileStore::File stored = platform.files()->files.at(task["nodeId"]);
    EXPECT_THAT(std::tie(stored.name, stored.mimeType, stored.size, stored.isComplete),
                FieldsAre("cat.gif", "image/gif", 6, true));
    EXPECT_FALSE(fileExists(textOf(task["fullPath"])));
}

TEST_F(FileTransferModule, BadParametersAreAnswered) {
    const json noFileInfo{{"success", false}, {"errInfo", "Param is error, no fileInfo"}};
    for (const char* method : {"addFileToChat", "addFileOrFolderToCloudDiskFolder", "downloadCloudFileOrFolder"})
        EXPECT_EQ(ask(method), noFileInfo) << method;
    for (const char* method : {"deleteFileTransferItem", "cancelFileTransferItem", "resumeFileTransferTask"})
        EXPECT_EQ(ask(method, {{"taskId", 99}})["success"], false) << method;
    EXPECT_NE(page.call("filetrans", "addFileToChat", {{"fileInfo", 7}}).errMsg, "");
    EXPECT_NE(page.call("filetrans", "downloadCloudFileOrFolder", {json::object(), 7}).errMsg, "");
    EXPECT_NE(page.call("filetrans", "autoOpenFile", {1, 2}).errMsg, "");
    EXPECT_EQ(ask("openLocalPath", {{"localPath", "/missing"}})["exist"], false);

    const test::Answer noUrl = page.call("system", "downloadCloudFile", {{"name", "name"}});
    EXPECT_THAT(noUrl, FieldsAre("文件地址无效", R"({"start":false})"));
    EXPECT_THAT(suggestions, IsEmpty());
}

TEST_F(FileTransferModule, APagesDownloadUsesItsArgumentsAndKeepsCookiesAtHome) {
    sandbox::HttpServer foreign("127.0.0.2");
    page.listen("system.download.progress");
    for (sandbox::HttpServer* server : {&platform.http(), &foreign}) {
        server->route("/file", [](const auto& request) { return HttpResponse::text(request.parameter("say")); });
        const json ended = downloadByUrl(server->url("file"), "?say=hello");
        EXPECT_EQ(ended, page.nextEvent("system.download.progress"));
        EXPECT_EQ(ended["finishBytes"], "5");
        EXPECT_EQ(readFile(choice), "hello");
        EXPECT_EQ(server->requests("/file").at(0).cookies.empty(), server == &foreign);
    }
}

TEST_F(FileTransferModule, APageMayLeaveTheNameToTheUser) {
    platform.http().route("/file", HttpResponse::text("hello"));
    const json noName{{"url", platform.http().url("file")}};
    EXPECT_THAT(page.call("system", "downloadCloudFile", noName), FieldsAre("", R"({"start":true})"));
    EXPECT_EQ(page.nextEvent(kDownloadFinished)["finishBytes"], "5");
    EXPECT_EQ(readFile(choice), "hello");

    choice.clear();
    EXPECT_THAT(page.call("system", "downloadCloudFile", noName), FieldsAre("", R"({"start":false})"));
}

TEST_F(FileTransferModule, APagesFailedDownloadKeepsTheOldFile) {
    HttpResponse cut = HttpResponse::text("0123456789");
    cut.cutAfter = 5;
    platform.http().route("/cut", cut);
    writeFile(choice, "old");
    for (const char* path : {"missing", "cut"}) {
        const json ended = downloadByUrl(platform.http().url(path));
        EXPECT_EQ(ended["finishBytes"], "0");
        EXPECT_THAT(ended["totalBytes"].get<std::string>(), AnyOf("-1", "10"));
        EXPECT_EQ(readFile(choice), "old");
        EXPECT_THAT(savedNames(), ElementsAre("chosen"));
    }
}

TEST_F(FileTransferModule, HandsOverAPastedPictureOrText) {
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QMimeData clipboard;
    clipboard.setImageData(picture);
    const std::vector<std::string> saved = keepPastedContent(clipboard);
    ASSERT_EQ(saved.size(), 1u);
    json content = ask("getClipboardContent");
    EXPECT_EQ(content["hasImage"], true);
    const QImage handed = QImage::fromData(QByteArray::fromBase64(content["image"].get<std::string>().c_str()), "PNG");
    EXPECT_EQ(handed.convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(content["hasUrls"], true);
    EXPECT_EQ(content["urls"], json::array({saved[0]}));
    EXPECT_EQ(content["hasText"], false);

    QMimeData text;
    text.setText("甲乙");
    keepPastedContent(text);
    content = ask("getClipboardContent");
    EXPECT_EQ(content, (json{{"hasImage", false},
                             {"image", ""},
                             {"hasText", true},
                             {"text", "甲乙"},
                             {"hasHtml", false},
                             {"html", ""},
                             {"hasUrls", false},
                             {"urls", json::array()}}));
}

// The HTTP library reports the progress from C code, through which nothing may be thrown.
TEST(PageDownloads, IgnoreProgressOfAnAddressTheyAreNotFetching) {
    KVNPlatform::ZRHttpReqProgressDelegate& downloads = *KVNJSWebFileDownloadMgr::instance();
    EXPECT_EQ(downloads.OnProgress("http://127.0.0.1:9/none", {}, 10, 5, false), 0);
}

TEST_F(FileTransferModule, DescribesWhatWasPasted) {
    EXPECT_EQ(ask("readyForPasteOrDrop"), (json{{"success", false}}));
    const QString picture = writeFile(scratchPath("a:b/Photo.PNG"), "123");
    writeFile(scratchPath("a:b/sub/other"), "12345");
    QMimeData clipboard;
    clipboard.setUrls(
        {QUrl::fromLocalFile(picture), QUrl::fromLocalFile("/gone"), QUrl::fromLocalFile(scratchPath("a:b"))});
    KVNJSProcessManager::instance()->HandleDragOrPasteFilesAndFolders(keepPastedContent(clipboard), false);

    const json expected{{{"name", "Photo.PNG"},
                         {"isFolder", false},
                         {"path", picture.toStdString()},
                         {"mimeType", "image/png"},
                         {"totalSize", 3},
                         {"illegalCharacter", false}},
                        {{"name", "a:b"},
                         {"isFolder", true},
                         {"path", scratchPath("a:b").toStdString()},
                         {"fileCount", 2},
                         {"totalSize", 8},
                         {"maxSingleFileSize", 5},
                         {"illegalCharacter", true}}};
    EXPECT_EQ(ask("readyForPasteOrDrop")["fileInfo"], expected);
    EXPECT_EQ(ask("getClipboardContent")["urls"][0], picture.toStdString());
    EXPECT_EQ(ask("readyForPasteOrDrop", {{"isDrop", true}})["success"], false);
    EXPECT_EQ(ask("getDropContent"), (json{{"hasUrls", false}, {"urls", json::array()}}));
}

} // namespace
