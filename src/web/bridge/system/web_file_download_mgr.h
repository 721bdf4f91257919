#pragma once

#include "base/singleton.h"
#include "business/records/json_record.h"
#include "net/http/progress_delegate.h"

#include <map>
#include <mutex>

/// One download that a page has asked for, as its events show it.
struct KVNJSDownloadRequestData : JSONHelper::Json_SerializeBase {
    const JSONHelper::JsonForm& jsonForm() const override;

    std::string url;
    /// `url` and `extraArgs`, joined. It is what is fetched, and is not shown.
    std::string downloadUrl;
    std::string fileName;
    std::string fullPath;
    std::string extraArgs;
    // Decimal texts. At the end they are equal only if the download has succeeded.
    std::string totalBytes;
    std::string finishBytes;
};

/// Runs the pages' own downloads, which are not on the transfer list and cannot be cancelled. It raises
/// "system.download.progress" and, once for each, "system.download.finished". Any thread may call it.
class KVNJSWebFileDownloadMgr : public KVNPlatform::ZRHttpReqProgressDelegate,
                                public KVNS::Singleton<KVNJSWebFileDownloadMgr> {
public:
    using Download = std::shared_ptr<KVNJSDownloadRequestData>;

    /// Does nothing while the same address is being downloaded.
    void addDownload(const Download& download);

private:
    void runDownload(KVNJSDownloadRequestData& download);
    int OnProgress(const std::string& downloadUrl, const std::string&, int64_t total, int64_t done, bool) override;

    std::mutex mutex_;
    /// By `downloadUrl`. Only its own worker touches a record.
    std::map<std::string, Download> downloads_;
};
