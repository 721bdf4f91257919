#include "business/filetransfer/file_service.h"

#include "base/log.h"
#include "business/filetransfer/cloud_disk_helper.h"
#include "business/session/login_biz.h"
#include "store/tables/group_table.h"

namespace transfer {
namespace {

/// The files of single chats, which are known by a code.
class SingleChatFiles final : public FileService {
    static constexpr char kBusinessType[] = "msg.pc";

    Error ReqUploadFileInfoByDBTaskInfo(Task& task) const override {
        bool alreadyStored = false;
        int64_t spareNumber = 0;
        std::string spareText;
        const int code = FileOptCenterClient::get()->readyUpload(
            describe(task), kBusinessType, CLoginBiz::instance()->GetUserId(), alreadyStored, task.checkCode, task.url,
            task.fileCode, spareNumber, spareText);
        if (code != 0)
            return checkCall("FileOptCenterClient::get()->readyUpload", code);
        if (alreadyStored)
            task.url.clear();
        return alreadyStored || !task.url.empty() ? Error::None : Error::Unknown;
    }

    Error FinishUploadByReqData(Task& task, bool uploaded) const override {
        const FileOptCenterClient& client = *FileOptCenterClient::get();
        std::string spare;
        return uploaded ? checkCall("FinishUploadByReqData -- FileOptCenterClient::get()->uploadSuc",
                                    client.uploadSuc(task.checkCode, task.fileCode, spare))
                        : checkCall("FinishUploadByReqData -- FileOptCenterClient::get()->uploadFail",
                                    client.uploadFail(task.checkCode));
    }

    Error ReqDownloadInfoByDBTaskInfo(Task& task) const override {
        return checkCall("FileOptCenterClient::get()->getCopyDownUrl",
                         FileOptCenterClient::get()->getCopyDownUrl(task.userId, task.fileCode, "", task.url));
    }
};

/// The files of group chats, which are known by an id.
class GroupFiles final : public FileService {
    static constexpr Refusals kRefusals{.notAllowed = Error::NotInGroup};

    static std::string tokenOf(const Task& task) {
        const auto group = KVNDB::TqGroupDao::instance()->SelectByGroupId(task.groupId);
        return group ? group->groupToken : std::string();
    }

    Error ReqUploadFileInfoByDBTaskInfo(Task& task) const override {
        KVNS::UploadTickets tickets;
        // The nodeId of a task that is tried again is that of its first ticket, and no place to upload to.
        const int64_t nodeId = task.nodeId == task.fileId ? 0 : task.nodeId;
        const int code = GroupSpaceClient::get()->readyUpload(task.groupId, tokenOf(task), nodeId,
                                                              KVNS::UploadFiles{describe(task)}, tickets);
        return code == 0 ? adoptTicket(task, tickets)
                         : checkCall("GroupSpaceClient::get()->readyUpload", code, kRefusals);
    }

    Error FinishUploadByReqData(Task& task, bool uploaded) const override {
        std::string spare;
        return checkCall("FinishUploadByReqData -- GroupSpaceClient::get()->uploadEnd",
                         GroupSpaceClient::get()->uploadEnd(task.groupId, task.fileId, uploaded, spare), kRefusals);
    }

    Error ReqDownloadInfoByDBTaskInfo(Task& task) const override {
        return checkCall("GroupSpaceClient::get()->getDownUrl",
                         GroupSpaceClient::get()->getDownUrl(task.groupId, tokenOf(task), task.fileId, task.url),
                         kRefusals);
    }
};

} // namespace

const FileService& FileService::of(const Task& task) {
    static constexpr SingleChatFiles kSingleChatFiles;
    static constexpr GroupFiles kGroupFiles;
    if (task.taskType == kCloudDisk)
        return *CCloudDiskHelper::instance();
    if (task.groupId > 0)
        return kGroupFiles;
    return kSingleChatFiles;
}

KVNS::UploadFileInfo FileService::describe(const Task& task) {
    return {task.taskName, task.mimeType, task.fileMD5, task.totalSize};
}

Error FileService::adoptTicket(Task& task, const KVNS::UploadTickets& tickets) {
    if (tickets.empty() || tickets.front().fileId <= 0) {
        LOG_ERROR("ReqUploadFileInfoByDBTaskInfo -- {}", tickets.empty() ? "no response data" : "return data is wrong");
        return Error::Unknown;
    }
    task.fileId = task.nodeId = tickets.front().fileId;
    task.url = tickets.front().uploadUrl;
    return Error::None;
}

} // namespace transfer
