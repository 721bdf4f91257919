#include "base/files.h"
#include "base/web_events.h"
#include "business/filetransfer/file_transfer_biz.h"
#include "store/tables/transfer_subtask_table.h"
#include "tests/support/earlier_run.h"
#include "tests/support/platform/platform.h"
#include "tests/support/test.h"

#include <csignal>
#include <sys/resource.h>

using namespace testing;
using namespace transfer;
using nlohmann::json;
using sandbox::FileStore;
using sandbox::HttpRequest;
using sandbox::HttpResponse;
using test::readFile;
using test::scratchPath;
using test::treeOf;
using test::writeFile;
using TaskRow = CFileTransferMgrBiz::TaskRow;

namespace {

constexpr int kMiB = 1024 * 1024;
constexpr int kPersonal = 1;
constexpr int kOrganisation = 2;
constexpr char kTryAgain[] = "传输失败，请稍后重试";

/// A signed-in client, and the events of its transfers.
struct Client : IZRJSDelegage {
    Client() {
        ZRJSProcessManager::instance()->setDelegate(this);
        platform.signIn();
    }
    ~Client() override { ZRJSProcessManager::instance()->setDelegate(nullptr); }

    void onJSEventCall(const std::string& event, const std::string& data) override {
        const std::lock_guard lock(mutex);
        if (event.starts_with("file.transfer.")) {
            const json task = json::parse(data);
            events[{event, task["taskId"]}] = task;
        }
    }

    /// Waits for the task's latest event of that kind, and forgets it.
    json await(int64_t taskId, const char* event = kFinishedEvent) {
        json found;
        EXPECT_TRUE(test::waitFor([&] {
            const std::lock_guard lock(mutex);
            found = std::exchange(events[{event, taskId}], {});
            return !found.is_null();
        }));
        return found;
    }

    int64_t add(const TaskRow& task) { return transfers.AddFileToChat(task)->taskId; }
    json run(const TaskRow& task) { return await(add(task)); }

    json resume(int64_t taskId) {
        EXPECT_TRUE(transfers.ResumeFileTransferTask(row(taskId)));
        return await(taskId);
    }

    static TaskRow row(int64_t taskId) { return KVNDB::TqFiletransferrecordDao::instance()->SelectByTaskId(taskId); }

    static TaskRow cloudTask(const QString& path, bool upload, int shareType) {
        TaskRow task = newTask(kCloudDisk, upload);
        task->shareType = shareType;
        task->orgId = sandbox::kOrganisation;
        task->localPath = path.toStdString();
        task->taskName = QFileInfo(path).fileName().toStdString();
        return task;
    }

    static TaskRow uploadOf(const QString& path, int shareType = kPersonal) {
        TaskRow task = cloudTask(path, true, shareType);
        task->isFolder = dirExists(path);
        return task;
    }

    static TaskRow downloadOf(const json& uploaded, const QString& path, int shareType = kPersonal) {
        TaskRow task = cloudTask(path, false, shareType);
        task->isFolder = uploaded["isFolder"];
        task->fileId = task->nodeId = uploaded["nodeId"];
        return task;
    }

    json putInCloud(const QByteArray& bytes) { return run(uploadOf(writeFile(scratchPath("source.bin"), bytes))); }

    /// Changes the answers to downloads from now on; null ends that.
    void spoilDownloads(std::function<void(HttpResponse&)> spoil) {
        platform.http().intercept(FileStore::kContentPath,
                                  [spoil = std::move(spoil)](const HttpRequest&, const auto& proceed) {
                                      HttpResponse response = proceed();
                                      if (spoil)
                                          spoil(response);
                                      return response;
                                  });
    }

    void stallDownloads() {
        spoilDownloads([](HttpResponse& response) { response.stallAfter = 1000; });
    }

    test::Platform platform;
    CFileTransferMgrBiz& transfers = *CFileTransferMgrBiz::instance();
    const QByteArray content = test::randomBytes(6 * kMiB);
    const QString folder = scratchPath("downloads");
    const QString target = folder + "/file.bin";

    std::mutex mutex;
    std::map<std::pair<std::string, int64_t>, json> events;
};

class Transfers : public Test, protected Client {};

TEST_F(Transfers, ANestedFolderGoesToTheCloudDiskAndBack) {
    const QString source = scratchPath("项目");
    writeFile(source + "/big.bin", content);
    writeFile(source + "/a/b/deep.txt", "deep");
    writeFile(source + "/a/.hidden", "hidden");
    writeFile(source + "/a/nothing", "");
    makePath(source + "/empty");

    for (const int space : {kPersonal, kOrganisation}) {
        const json uploaded = run(uploadOf(source, space));
        ASSERT_EQ(uploaded["taskStatus"], kFinished) << uploaded;
        const QString copy = folder + QString("/copy%1/").arg(space);
        const json downloaded = run(downloadOf(uploaded, copy, space));
        EXPECT_EQ(downloaded["finishBytes"], content.size() + 10);
        EXPECT_EQ(downloaded["totalBytes"], downloaded["finishBytes"]);
        EXPECT_EQ(treeOf(copy), treeOf(source));
    }

    EXPECT_TRUE(transfers.ClearFileTransferRecord());
    EXPECT_THAT(transfers.GetFileTransferList(true, 0, 0, ""), IsEmpty());
    EXPECT_THAT(KVNDB::TqFtrsubtaskDao::instance()->SelectWhere({}), IsEmpty());
}

TEST_F(Transfers, KnownContentIsNotSentAgainAndASharedFileNeedsItsCode) {
    const json first = putInCloud("shared");
    EXPECT_EQ(first["exist"], false);
    EXPECT_EQ(putInCloud("shared")["exist"], true);
    EXPECT_THAT(platform.http().requests(FileStore::kUploadPath), SizeIs(1));

    platform.signOut();
    platform.signIn(sandbox::kColleague);
    for (const int space : {kPersonal, kOrganisation}) {
        const TaskRow task = downloadOf(first, target, space);
        task->isShared = true;
        EXPECT_EQ(run(task)["errorInfo"], "没有操作权限");
        task->checkCode = platform.files()->files.at(first["nodeId"]).code;
        EXPECT_EQ(run(task)["taskStatus"], kFinished);
    }
    EXPECT_EQ(readFile(target), "shared");
}

TEST_F(Transfers, TheServersNamesStayInsideTheFolder) {
    const QString source = scratchPath("source");
    writeFile(source + "/sub/1", "first");
    writeFile(source + "/sub/2", "second");
    const json uploaded = run(uploadOf(source));
    for (auto& [id, file] : platform.files()->files)
        file.name = "../../x";
    platform.files()->folders.rbegin()->second.name = "..";

    EXPECT_EQ(run(downloadOf(uploaded, folder + "/in/"))["taskStatus"], kFinished);
    EXPECT_THAT(treeOf(folder), ElementsAre(Key("in"), Key("in/noname"), Pair("in/noname/x", "first"),
                                            Pair("in/noname/x(1)", "second")));

    // A folder that holds itself.
    auto& [id, root] = *platform.files()->folders.begin();
    root.parentId = id;
    EXPECT_EQ(run(downloadOf(uploaded, folder + "/loop/"))["errorInfo"], "文件夹层级过深");
}

TEST_F(Transfers, FiveRunThreeAtATimeAndCancelMakesRoom) {
    const json uploaded = putInCloud(content);
    stallDownloads();
    std::vector<int64_t> ids;
    for (int index = 0; index < 5; ++index)
        ids.push_back(add(downloadOf(uploaded, folder + QString("/%1").arg(index))));
    ASSERT_EVENTUALLY(platform.http().stalledCount() == 3);
    const auto states = [&] {
        std::vector<int> newestFirst;
        for (const TQFileTransferItem& item : transfers.GetFileTransferList(false, 0, -5, ""))
            newestFirst.push_back(item.taskStatus);
        return newestFirst;
    };
    EXPECT_THAT(states(), ElementsAre(kWaiting, kWaiting, kRunning, kRunning, kRunning));
    EXPECT_FALSE(transfers.ResumeFileTransferTask(row(ids[0])));
    EXPECT_EQ(putInCloud("the other direction")["taskStatus"], kFinished);

    spoilDownloads(nullptr);
    EXPECT_TRUE(transfers.CancelFileTransferItem(ids[0]));
    await(ids[0], kCancelledEvent);
    await(ids[0], kDeletedEvent);
    EXPECT_EQ(row(ids[0]), nullptr);
    EXPECT_FALSE(transfers.CancelFileTransferItem(ids[0]));
    await(ids[4]);
    EXPECT_THAT(states(), ElementsAre(kRunning, kRunning));

    platform.http().resumeStalled();
    await(ids[1]);
    await(ids[2]);
    EXPECT_THAT(treeOf(folder), ElementsAre(Pair("1", content), Pair("2", content), Key("3"), Key("4")));
    EXPECT_THAT(transfers.GetFileTransferList(true, 0, 0, "SOURCE"), SizeIs(2));
    EXPECT_THAT(transfers.GetFileTransferList(true, 4, 3, ""), SizeIs(3));
}

TEST_F(Transfers, AFailedDownloadKeepsTheOldFileAndCanBeResumed) {
    const json uploaded = putInCloud(content);
    std::signal(SIGXFSZ, SIG_IGN);
    const auto limitFiles = [](rlim_t size) {
        const rlimit limit{size, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { spoilDownloads([](HttpResponse& response) { response.cutAfter = kMiB; }); }, kTryAgain},
        {[&] { spoilDownloads([](HttpResponse& response) { response = HttpResponse::error(410); }); }, "文件已过期"},
        {[&] { platform.rpc().failNext("getSelfDownUrl", sandbox::RpcFault::refusal(sandbox::kNotFound)); },
         "文件不存在"},
        {[&] { limitFiles(4 * kMiB); }, "存储空间不足"},
    };
    for (const auto& [spoil, text] : cases) {
        writeFile(target, "old");
        spoil();
        const json failed = run(downloadOf(uploaded, target));
        EXPECT_EQ(failed["errorInfo"], text);
        EXPECT_EQ(row(failed["taskId"])->transStatus, kFailed);
        EXPECT_THAT(treeOf(folder), ElementsAre(Pair("file.bin", "old")));

        spoilDownloads(nullptr);
        limitFiles(RLIM_INFINITY);
        EXPECT_EQ(resume(failed["taskId"])["totalBytes"], content.size());
        EXPECT_THAT(treeOf(folder), ElementsAre(Pair("file.bin", content)));
    }
}

TEST_F(Transfers, AResumedFolderSkipsWhatIsFinished) {
    const QString source = scratchPath("source");
    for (const char* name : {"a/1", "a/2", "b/3"})
        writeFile(source + '/' + name, name);
    platform.http().intercept(FileStore::kUploadPath, [this](const HttpRequest&, const auto& proceed) {
        return platform.http().requests(FileStore::kUploadPath).size() == 2 ? HttpResponse::error(413) : proceed();
    });

    const json failed = run(uploadOf(source));
    EXPECT_EQ(failed["errorInfo"], "文件大小超出上传限制");
    EXPECT_EQ(failed["finishBytes"], 3);
    EXPECT_THAT(platform.files()->files, SizeIs(1)) << "the server is told of the failure";

    const json finished = resume(failed["taskId"]);
    EXPECT_THAT(platform.rpc().calls("readyUploadUser"), SizeIs(4));
    EXPECT_THAT(platform.rpc().calls("addUserDir"), SizeIs(3));
    run(downloadOf(finished, folder + '/'));
    EXPECT_EQ(treeOf(folder), treeOf(source));
}

TEST_F(Transfers, AnUploadSaysWhyItCannotStart) {
    EXPECT_EQ(run(uploadOf(scratchPath("missing")))["errorInfo"], "本地文件不存在");
    const QString path = writeFile(scratchPath("file"), "bytes");
    EXPECT_EQ(run(uploadOf(path, 3))["errorInfo"], "找不到共享文件夹");

    const TaskRow toGroup = uploadOf(path);
    toGroup->taskType = kChatFile;
    toGroup->groupId = platform.world()->createGroup("others", {sandbox::kColleague}).id;
    EXPECT_EQ(run(toGroup)["errorInfo"], "你已不在该群中");
}

TEST_F(Transfers, SignOutInterruptsAndAReconnectDoesNot) {
    const json uploaded = putInCloud(content);
    stallDownloads();
    const int64_t taskId = add(downloadOf(uploaded, target));
    ASSERT_EVENTUALLY(platform.http().stalledCount() == 1);
    transfers.OnLogin(sandbox::kEmployee);
    EXPECT_EQ(row(taskId)->transStatus, kRunning);

    platform.signOut();
    platform.signIn(sandbox::kColleague);
    ASSERT_EVENTUALLY(treeOf(folder).empty());
    EXPECT_THAT(transfers.GetFileTransferList(false, 0, 0, ""), IsEmpty());

    platform.signOut();
    platform.signIn();
    EXPECT_THAT(transfers.GetFileTransferList(false, 0, 0, ""),
                ElementsAre(Field(&TQFileTransferItem::taskStatus, kInterrupted)));
    spoilDownloads(nullptr);
    resume(taskId);
    EXPECT_THAT(treeOf(folder), ElementsAre(Pair("file.bin", content)));
}

TEST(TransferRestart, WhatACrashLeftIsInterruptedAndCanBeResumed) {
    const auto serve = [](Client& client, std::optional<uint64_t> stallAfter) {
        HttpResponse response = HttpResponse::text(client.content.toStdString());
        response.stallAfter = stallAfter;
        client.platform.http().route("/kept", response);
    };
    const int status = test::inEarlierProcess([&] {
        // Never destroyed: the process ends in the middle of the transfer.
        Client& client = *new Client;
        serve(client, kMiB);
        const TaskRow task = Client::cloudTask(client.target, false, kPersonal);
        task->url = "kept";
        client.add(task);
        ASSERT_EVENTUALLY(client.platform.http().stalledCount() == 1);
    });
    ASSERT_EQ(status, 0);

    Client client;
    serve(client, std::nullopt);
    EXPECT_THAT(treeOf(client.folder), ElementsAre(Key(Ne("file.bin"))));
    const auto items = client.transfers.GetFileTransferList(false, 0, 0, "");
    ASSERT_THAT(items, ElementsAre(Field(&TQFileTransferItem::taskStatus, kInterrupted)));
    client.resume(items[0].taskId);
    EXPECT_THAT(treeOf(client.folder), ElementsAre(Pair("file.bin", client.content)));
}

} // namespace
