#pragma once

// The three services that hand out the ids and URLs of files; the content itself travels over HTTP.
// Fields named "spare" are the server's; the client only keeps their place.

#include "net/lorq/remote_method.h"

namespace KVNS {

struct UploadFileInfo {
    std::string name;
    std::string mimeType;
    std::string md5;
    int64_t size = 0;

    static constexpr int kRequired = 4;
    static constexpr auto kFields =
        std::tuple{&UploadFileInfo::name, &UploadFileInfo::mimeType, &UploadFileInfo::md5, &UploadFileInfo::size};
};

struct ReadyUploadResult {
    /// Not positive when the preparation failed.
    int64_t fileId = 0;
    int64_t spare1 = 0;
    std::string spare2;
    std::string spare3;
    std::string spare4;
    /// Empty when the server holds this content already.
    std::string uploadUrl;
    int64_t spare5 = 0;
    std::string spare6;
    bool spare7 = false;

    static constexpr int kRequired = 6;
    using Self = ReadyUploadResult;
    static constexpr auto kFields =
        std::tuple{&Self::fileId,    &Self::spare1, &Self::spare2, &Self::spare3, &Self::spare4,
                   &Self::uploadUrl, &Self::spare5, &Self::spare6, &Self::spare7};
};

struct CloudDirInfo {
    int64_t dirId = 0;
    int64_t spare1 = 0;
    std::string dirName;
    int64_t spare2 = 0;
    std::string spare3;
    std::string spare4;
    bool isSafe = false;
    bool spare5 = false;

    static constexpr int kRequired = 4;
    using Self = CloudDirInfo;
    static constexpr auto kFields = std::tuple{&Self::dirId,  &Self::spare1, &Self::dirName, &Self::spare2,
                                               &Self::spare3, &Self::spare4, &Self::isSafe,  &Self::spare5};
};

struct CloudFileInfo {
    int64_t fileId = 0;
    int64_t spare1 = 0;
    std::string fileName;
    std::string mimeType;
    std::string md5;
    int64_t size = 0;
    int64_t spare2 = 0;
    std::string spare3;
    std::string spare4;
    /// 0 for an ordinary file.
    int32_t status = 0;
    std::string spare5;
    bool spare6 = false;

    static constexpr int kRequired = 7;
    using Self = CloudFileInfo;
    static constexpr auto kFields =
        std::tuple{&Self::fileId, &Self::spare1, &Self::fileName, &Self::mimeType, &Self::md5,    &Self::size,
                   &Self::spare2, &Self::spare3, &Self::spare4,   &Self::status,   &Self::spare5, &Self::spare6};
};

using UploadFiles = std::vector<UploadFileInfo>;
using UploadTickets = std::vector<ReadyUploadResult>;

} // namespace KVNS

/// The personal space, and the organisations' spaces, which three values name.
struct CloudDiskClient : Lorq::Service<CloudDiskClient, "CloudDisk"> {
    using Folders = std::vector<KVNS::CloudDirInfo>;
    using Files = std::vector<KVNS::CloudFileInfo>;
    using UrlKind = Lorq::Defaulted<int32_t, 2>;

    static constexpr Method<int(int64_t parentId, const std::string& name, int64_t& dirId, std::string& givenName)>
        addUserDir{"addUserDir"};
    static constexpr Method<int(int64_t orgId, uint8_t shareType, int64_t shareId, int64_t parentId,
                                const std::string& name, bool isSafe, int64_t& dirId, std::string& givenName)>
        addOrgDir{"addOrgDir", {.always = 5}};
    static constexpr Method<int(int64_t dirId, Folders& folders, Files& files)> getUserData{"getUserData"};
    static constexpr Method<int(int64_t orgId, uint8_t shareType, int64_t shareId, int64_t dirId, Folders& folders,
                                Files& files, int32_t& spare, bool& isSafe)>
        getOrgData{"getOrgData", {.required = 2}};

    static constexpr Method<int(int64_t parentId, const KVNS::UploadFiles& files, KVNS::UploadTickets& tickets)>
        readyUploadUser{"readyUploadUser"};
    static constexpr Method<int(int64_t orgId, uint8_t shareType, int64_t shareId, int64_t parentId,
                                const KVNS::UploadFiles& files, bool spare, KVNS::UploadTickets& tickets)>
        readyUploadOrg{"readyUploadOrg", {.always = 5}};
    static constexpr Method<int(int64_t fileId, bool uploaded, std::string& spare1, std::string& spare2)> uploadUserEnd{
        "uploadUserEnd", {.required = 0, .resultsOptional = true}};
    static constexpr Method<int(int64_t orgId, uint8_t shareType, int64_t shareId, int64_t fileId, bool uploaded,
                                std::string& spare1, std::string& spare2)>
        uploadOrgEnd{"uploadOrgEnd", {.required = 0, .resultsOptional = true}};

    static constexpr Method<int(int64_t fileId, UrlKind kind, std::string& url)> getSelfDownUrl{"getSelfDownUrl",
                                                                                                {.always = 1}};
    static constexpr Method<int(int64_t orgId, uint8_t shareType, int64_t shareId, int64_t fileId, UrlKind kind,
                                std::string& url)>
        getOrgDownUrl{"getOrgDownUrl", {.always = 4}};
    static constexpr Method<int(const std::string& sharer, int64_t fileId, const std::string& checkCode, UrlKind kind,
                                std::string& url)>
        getOtherUserDownUrl{"getOtherUserDownUrl", {.always = 3}};
    static constexpr Method<int(const std::string& sharer, int64_t orgId, int64_t fileId, const std::string& checkCode,
                                UrlKind kind, std::string& url)>
        getOtherOrgDownUrl{"getOtherOrgDownUrl", {.always = 4}};
};

/// The files of group chats.
struct GroupSpaceClient : Lorq::Service<GroupSpaceClient, "GroupSpace"> {
    static constexpr Method<int(int64_t groupId, const std::string& groupToken, int64_t nodeId,
                                const KVNS::UploadFiles& files, KVNS::UploadTickets& tickets)>
        readyUpload{"readyUpload"};
    static constexpr Method<int(int64_t groupId, int64_t fileId, bool success, std::string& spare)> uploadEnd{
        "uploadEnd"};
    static constexpr Method<int(int64_t groupId, const std::string& groupToken, int64_t fileId, std::string& url)>
        getDownUrl{"getDownUrl"};
};

/// The files of single chats.
struct FileOptCenterClient : Lorq::Service<FileOptCenterClient, "FileOptCenter"> {
    static constexpr int kTimeoutMs = 60000;

    static constexpr Method<int(const KVNS::UploadFileInfo& file, const std::string& businessType,
                                const std::string& uid, bool& alreadyStored, std::string& checkCode,
                                std::string& uploadUrl, std::string& fileCode, int64_t& spare1, std::string& spare2)>
        readyUpload{"readyUpload", {.always = 1, .timeoutMs = kTimeoutMs}};
    static constexpr Method<int(const std::string& checkCode, std::string& fileCode, std::string& spare)> uploadSuc{
        "uploadSuc", {.timeoutMs = kTimeoutMs}};
    static constexpr Method<int(const std::string& checkCode)> uploadFail{"uploadFail", {.timeoutMs = kTimeoutMs}};
    static constexpr Method<int(const std::string& peerId, const std::string& fileCode, const std::string& spare,
                                std::string& url)>
        getCopyDownUrl{"getCopyDownUrl", {.always = 0, .timeoutMs = kTimeoutMs}};
};
