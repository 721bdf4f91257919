#pragma once

#include <cstdint>
#include <string>

/// Hears how a download or an upload is getting on, on the thread that runs it.
class KVNHttpReqProgressDelegate {
public:
    virtual ~KVNHttpReqProgressDelegate() = default;

    /// Anything but 0 ends a plain download or upload of a KVNHttpRequest; elsewhere the value is ignored.
    virtual int OnProgress(const std::string& /*key*/, const std::string& /*extra*/, int64_t /*total*/,
                           int64_t /*done*/, bool /*isUpload*/) {
        return 0;
    }
    /// A download has ended, well or not.
    virtual int OnFinished(const std::string& /*key*/, const std::string& /*extra*/) { return 0; }
};

namespace KVNPlatform {

using ZRHttpReqProgressDelegate = KVNHttpReqProgressDelegate;

} // namespace KVNPlatform
