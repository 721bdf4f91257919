// http::Client: uploads.

#include "base/files.h"
#include "base/json.h"
#include "base/log.h"
#include "base/user_paths.h"
#include "net/http/http_client.h"

#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace http {
namespace {

constexpr int kSuccessCode = 200;
constexpr int kFirstRefusingStatus = 300;

bool deniesSuccess(const nlohmann::json& answer) {
    return !jsonToBool(jsonMember(answer, "success"), true);
}

/// Whether the file is a copy that the client made for the upload, and not one of the user's.
bool isOwnTemporaryCopy(const QString& path) {
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(DirHelper::instance()->dataDir()).canonicalFilePath();
    return real.contains("pmra/Temp") && !root.isEmpty() && real.startsWith(withTrailingSlash(root));
}

} // namespace

bool Client::SyncUploadFile(const std::string& url, const Fields& cookies, const QString& filePath,
                            const std::string& csrfToken, const std::string& key, const std::string& extra,
                            int* curlResult) {
    beginTransfer(url, key, extra, true);
    return upload({url, cookies, csrfToken}, filePath, std::numeric_limits<int64_t>::max(), curlResult);
}

bool Client::upload(const Destination& to, const QString& filePath, int64_t blockSize, int* curlResult) {
    if (to.url.empty() || filePath.isEmpty())
        return false;

    bool sent = false;
    if (QFile file(filePath); !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        LOG_ERROR("Http request error: {}", file.errorString());
    else if (file.size() > blockSize)
        sent = uploadBlocks(to, file, blockSize, curlResult);
    else
        sent = uploadWhole(to, file, curlResult);

    if (isOwnTemporaryCopy(filePath))
        QFile::remove(filePath);
    if (!sent)
        LOG_ERROR(fmt::runtime(dialect_.uploadFailedLog), lastResult_, to.url, filePath);
    return sent;
}

bool Client::uploadWhole(const Destination& to, QIODevice& file, int* curlResult) {
    const bool delivered = postPiece(to, file, file.size(), curlResult);
    LOG_DEBUG("{} {}", responseText_, lastResult_);

    const nlohmann::json answer = jsonParse(responseText_);
    const nlohmann::json& code = jsonMember(answer, "code");
    const bool success = jsonToBool(jsonMember(answer, "success"));
    if (const int64_t number = jsonToInt64(code, dialect_.missingCode); !success || number != kSuccessCode)
        LOG_ERROR(fmt::runtime(dialect_.uploadRefusedLog), number, success, to.url);
    return delivered && !deniesSuccess(answer) && jsonToInt64(code, kSuccessCode) == kSuccessCode;
}

bool Client::uploadBlocks(const Destination& to, QIODevice& file, int64_t blockSize, int* curlResult) {
    const int64_t fileSize = file.size();
    for (int64_t offset = 0; offset < fileSize; offset += blockSize) {
        const int64_t size = std::min(blockSize, fileSize - offset);
        LOG_DEBUG("block start pos:[{}], block size [{}]", offset, size);
        const Destination block{fmt::format("{}&off={}", to.url, offset), to.cookies, to.csrfToken};
        // The "code" of a block's answer says nothing: only the last one completes the file.
        if (!file.seek(offset) || !postPiece(block, file, size, curlResult) || deniesSuccess(jsonParse(responseText_)))
            return false;
    }
    return true;
}

bool Client::postPiece(Destination to, QIODevice& file, int64_t size, int* curlResult) {
    responseText_.clear();
    const auto onProgress = [this, offset = file.pos(), fileSize = file.size()](int64_t total, int64_t sent) {
        return passProgress(fileSize, offset + sent, sent == total);
    };
    const Outcome outcome = run({.to = std::move(to),
                                 .source = &file,
                                 .sourceSize = size,
                                 .proxy = proxy(),
                                 .onBody = appendTo(responseText_),
                                 .onProgress = onProgress},
                                curlResult);
    return outcome.result == 0 && outcome.status < kFirstRefusingStatus;
}

} // namespace http
