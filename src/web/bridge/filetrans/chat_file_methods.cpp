// "filetrans": the file of a message is found or downloaded, and then shown or saved.

#include "base/files.h"
#include "base/global_config.h"
#include "base/log.h"
#include "base/strings.h"
#include "business/filetransfer/local_file_cache.h"
#include "business/filetransfer/staged_download.h"
#include "business/message/message_biz.h"
#include "business/records/message.h"
#include "os/desktop.h"
#include "web/bridge/calls.h"
#include "web/bridge/filetrans/file_transfer_module.h"
#include "web/bridge/filetrans/steps.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <filesystem>

using namespace filetrans;
using transfer::cacheKeyOf;

namespace {

constexpr int kDownloadSeconds = 3600;

enum class Reveal {
    No,
    /// Its folder, if the file is not there.
    Always,
    /// Otherwise the page is told that it is missing.
    IfPresent,
};

/// What is to happen to a chat's file.
struct Errand {
    Reveal reveal = Reveal::No;
    QString copyTarget;
    bool autoCacheTask = false;
    /// Empty lets the cache choose.
    QString downloadTarget;
};

ZRLocalFileCacheMgr& cache() {
    return *ZRLocalFileCacheMgr::instance();
}

Params paramsOf(const KVNWebJSDataPtr& call) {
    return Params(jsonParse(call->params));
}

QString cacheTypeOf(const Params& params) {
    const QString type = toQString(params.text("type"));
    return type.isEmpty() ? transfer::kCachedFileType : type;
}

QString defaultSaveAsName(const std::string& type) {
    static const std::map<std::string, QString> kForms{
        {"image", "图片_%1.png"}, {"video", "视频_%1.mp4"}, {"audio", "音频_%1.amr"}};
    const auto form = kForms.find(toLowerString(type));
    if (form == kForms.end())
        return {};
    const QString now = QDateTime::currentDateTime().toString("yyyyMMddhhmmss");
    return KVNGlobalConfig::instance()->app().name + form->second.arg(now);
}

/// The target stays as it is unless the whole copy can take its place. Being new, that has the time of now.
void saveCopy(const QString& path, const QString& target) {
    std::error_code ignored;
    if (fileSizeQ(path) <= 0 || std::filesystem::equivalent(path.toStdString(), target.toStdString(), ignored))
        return;
    const QString staging = transfer::stagingPathBeside(target);
    if (!QFile::copy(path, staging) || !replaceFile(staging, target)) {
        LOG_ERROR("[filetrans] cannot save {} as {}", path, target);
        QFile::remove(staging);
    }
}

void OpenOrCopyLocalFile(const KVNWebJSDataPtr& call, const Errand& errand, const QString& path, bool isPresent) {
    if (errand.reveal == Reveal::IfPresent && !isPresent)
        bridge::answer(call, outcome(false));
    else if (errand.reveal != Reveal::No)
        os::locateInExplorer(path);
    if (isPresent && !errand.copyTarget.isEmpty())
        saveCopy(path, errand.copyTarget);
}

/// Only a download that this starts answers the call, and a file that is missing in the end.
void AutoDowloadFileAndOpen(const KVNWebJSDataPtr& call, const Errand& errand) {
    const Params params = paramsOf(call);
    if (const QString known = toQString(params.text("localPath")); fileExists(known))
        return OpenOrCopyLocalFile(call, errand, known, true);

    // The second answer has a record of its own, since it can overtake the first.
    const auto completion = [later = std::make_shared<KVNWebJSData>(*call),
                             errand](const QString& key, const QString& path, ZRLocalCacheStatus status) {
        LOG_DEBUG("[{}] file downloaded: {}", key, path);
        // A copy, or a file manager that does not answer, must not hold up the GUI thread.
        bridge::onWorker(later,
                         [=] { OpenOrCopyLocalFile(later, errand, path, status == ZRLocalCacheStatus::Success); });
    };
    const auto reservation =
        cache().GetLocalFilePath(cacheKeyOf(params.int64("seqId")), {}, toQString(params.text("fileName")),
                                 cacheTypeOf(params), kDownloadSeconds, qApp, completion, false, errand.downloadTarget);
    if (reservation)
        DownLoadChatFileToPath(call, reservation->localPath, errand.autoCacheTask);
}

/// Asks for the errand's copy target or download target. After a cancel nothing more happens.
void askThenRun(const KVNWebJSDataPtr& call, Errand errand, QString Errand::*target) {
    const Params params = paramsOf(call);
    const QString name = localNameOf(params.text("fileName"), defaultSaveAsName(params.text("type")));
    SelectSavePathThenRun(call, Choose::File, name, [=, errand = std::move(errand)](const QString& path) mutable {
        errand.*target = path;
        if (!path.isEmpty())
            AutoDowloadFileAndOpen(call, errand);
    });
}

/// At the user's wish.
void downloadManually(const KVNWebJSDataPtr& call, Reveal reveal) {
    if (cache().alwaysAskSavePath)
        askThenRun(call, {.reveal = reveal}, &Errand::downloadTarget);
    else
        AutoDowloadFileAndOpen(call, {.reveal = reveal});
}

Json autoOpenFile(const KVNWebJSDataPtr& call) {
    const Params params = paramsOf(call);
    if (cache().CheckCacheFileExist(cacheKeyOf(params.int64("seqId")), cacheTypeOf(params)))
        AutoDowloadFileAndOpen(call, {.reveal = Reveal::IfPresent});
    else
        downloadManually(call, Reveal::IfPresent);
    return {};
}

Json autoOpenFolder(const KVNWebJSDataPtr& call) {
    AutoDowloadFileAndOpen(call, {.reveal = Reveal::Always});
    return {};
}

Json autoSaveAsFile(const KVNWebJSDataPtr& call) {
    askThenRun(call, {}, &Errand::copyTarget);
    return {};
}

Json autoDownloadFile(const KVNWebJSDataPtr& call) {
    if (paramsOf(call).flag("manual", true))
        downloadManually(call, Reveal::No);
    else if (cache().autoDownloadChatFiles)
        AutoDowloadFileAndOpen(call, {.autoCacheTask = true});
    else
        return {{"success", false}, {"autodownload", false}};
    return {};
}

Json autoFileExist(const Params& params) {
    return {{"exist", fileExistsStd(params.text("localPath")) ||
                          cache().CheckCacheFileExist(cacheKeyOf(params.int64("seqId")), transfer::kCachedFileType)}};
}

Json openLocalPath(const Params& params) {
    const QString path = toQString(params.text("localPath"));
    const bool exists = fileExists(path);
    if (exists)
        params.flag("folder") ? os::locateInExplorer(path) : os::openFileOrFolder(path);
    return {{"exist", exists}};
}

} // namespace

void KVNJSProcFileTransferModule::installAutoDownload() {
    CIMMessageBiz::instance()->setAutoDownloadCallback([](const TQMessage& message) {
        const Json extra = jsonParse(message.extendData);
        if (!extra.is_object())
            return;
        const Params file(extra);
        AutoDownloadChatFile(message.chatId, message.sequence, file.int64("fileId"), file.text("fileName"),
                             file.text("fileMD5"), file.text("fileCode"));
    });
}

void KVNJSProcFileTransferModule::AutoDownloadChatFile(const std::string& chatId, int64_t seqId, int64_t fileId,
                                                       const std::string& fileName, const std::string& fileMD5,
                                                       const std::string& fileCode) {
    const Json params{{"chatId", chatId},     {"fileType", 0},
                      {"seqId", seqId},       {"fileId", fileId},
                      {"dirId", ""},          {"fileUrl", ""},
                      {"fileMD5", fileMD5},   {"fileCode", fileCode},
                      {"fileName", fileName}, {"customData", jsonDump({{"chatId", chatId}})}};
    const KVNWebJSDataPtr call = makeNativeCall("filetrans", "autoDownloadFile", jsonDump(params));
    bridge::onWorker(call, [call] { AutoDowloadFileAndOpen(call, {.autoCacheTask = true}); });
}

void KVNJSProcFileTransferModule::addChatFileMethods() {
    add("autoOpenFile", autoOpenFile);
    add("autoOpenFolder", autoOpenFolder);
    add("autoSaveAsFile", autoSaveAsFile);
    add("autoDownloadFile", autoDownloadFile);
    addImmediate("autoFileExist", autoFileExist);
    addImmediate("openLocalPath", openLocalPath);
}
