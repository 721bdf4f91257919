#include "business/filetransfer/cloud_disk_helper.h"

#include "base/log.h"
#include "base/strings.h"

#include <QMimeDatabase>

using transfer::checkCall;
using transfer::Error;
using transfer::Task;

namespace {

constexpr int32_t kPersonalSpace = 1;
constexpr std::array kOrganisationSpaces{2, 4};
constexpr int32_t kOrdinaryFile = 0;
constexpr transfer::Refusals kIntoFolder{.notFound = Error::TargetFolderMissing};

const CloudDiskClient& disk() {
    return *CloudDiskClient::get();
}

/// Makes the call in the form that the task's space asks for. The organisation's form is handed the space's three
/// values.
template <class Personal, class Organisation>
Error inSpaceOf(const Task& task, const char* step, transfer::Refusals refusals, Personal personal,
                Organisation organisation) {
    if (task.shareType == kPersonalSpace)
        return checkCall(step, personal(), refusals);
    if (std::ranges::count(kOrganisationSpaces, task.shareType) > 0)
        return checkCall(step, organisation(task.orgId, static_cast<uint8_t>(task.shareType), task.shareId), refusals);
    LOG_ERROR("{} -- unknown share type {}", step, task.shareType);
    return Error::SpaceMissing;
}

} // namespace

std::string CCloudDiskHelper::GetMimeTypeBySuffix(const std::string& suffix) const {
    const QString name = "file." + toQString(toLowerString(suffix));
    return QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name().toStdString();
}

Error CCloudDiskHelper::ReqUploadFileInfoByDBTaskInfo(Task& task) const {
    const KVNS::UploadFiles files{describe(task)};
    KVNS::UploadTickets tickets;
    const Error error = inSpaceOf(
        task, "ReqUploadFileInfoByDBTaskInfo", kIntoFolder,
        [&] { return disk().readyUploadUser(task.parentId, files, tickets); },
        [&](auto... space) { return disk().readyUploadOrg(space..., task.parentId, files, false, tickets); });
    return error == Error::None ? adoptTicket(task, tickets) : error;
}

Error CCloudDiskHelper::FinishUploadByReqData(Task& task, bool uploaded) const {
    std::string spare1, spare2;
    return inSpaceOf(
        task, "FinishUploadByReqData", {}, [&] { return disk().uploadUserEnd(task.fileId, uploaded, spare1, spare2); },
        [&](auto... space) { return disk().uploadOrgEnd(space..., task.fileId, uploaded, spare1, spare2); });
}

Error CCloudDiskHelper::ReqDownloadInfoByDBTaskInfo(Task& task) const {
    const CloudDiskClient::UrlKind kind;
    const auto personal = [&] {
        return task.isShared ? disk().getOtherUserDownUrl(task.userId, task.fileId, task.checkCode, kind, task.url)
                             : disk().getSelfDownUrl(task.fileId, kind, task.url);
    };
    const auto organisation = [&](auto... space) {
        return task.isShared
                   ? disk().getOtherOrgDownUrl(task.userId, task.orgId, task.fileId, task.checkCode, kind, task.url)
                   : disk().getOrgDownUrl(space..., task.fileId, kind, task.url);
    };
    return inSpaceOf(task, "ReqDownloadInfoByDBTaskInfo", {}, personal, organisation);
}

Error CCloudDiskHelper::createFolder(Task& folder) const {
    int64_t dirId = 0;
    std::string givenName;
    const Error error = inSpaceOf(
        folder, "createFolder", kIntoFolder,
        [&] { return disk().addUserDir(folder.parentId, folder.taskName, dirId, givenName); },
        [&](auto... space) {
            return disk().addOrgDir(space..., folder.parentId, folder.taskName, folder.isSafe, dirId, givenName);
        });
    if (error == Error::None) {
        folder.nodeId = folder.dirId = dirId;
        folder.taskName = givenName;
    }
    return error;
}

Error CCloudDiskHelper::GetCloudDiskDirChildren(const Task& task, int64_t dirId,
                                                std::vector<KVNDB::TqFtrsubtask>& children) const {
    CloudDiskClient::Folders folders;
    CloudDiskClient::Files files;
    int32_t spare = 0;
    bool isSafe = false;
    const Error error = inSpaceOf(
        task, "GetCloudDiskDirChildren", {.notFound = Error::FolderMissing},
        [&] { return disk().getUserData(dirId, folders, files); },
        [&](auto... space) { return disk().getOrgData(space..., dirId, folders, files, spare, isSafe); });
    if (error != Error::None)
        return error;

    for (const KVNS::CloudDirInfo& folder : folders) {
        children.push_back({.parentId = dirId,
                            .taskName = folder.dirName,
                            .nodeId = folder.dirId,
                            .isFolder = true,
                            .isSafe = folder.isSafe});
    }
    for (const KVNS::CloudFileInfo& file : files) {
        if (file.status != kOrdinaryFile)
            continue;
        children.push_back({.mimeType = file.mimeType,
                            .totalSize = file.size,
                            .parentId = dirId,
                            .taskName = file.fileName,
                            .fileMD5 = file.md5,
                            .nodeId = file.fileId,
                            .isSafe = isSafe});
    }
    return Error::None;
}
