// Pictures for the chat pages: thumbnails, uploads and copying.

#include "base/digest.h"
#include "base/files.h"
#include "base/global_config.h"
#include "base/log.h"
#include "base/strings.h"
#include "base/user_paths.h"
#include "business/message/message_biz.h"
#include "business/session/login_biz.h"
#include "net/http/http_request.h"
#include "web/bridge/calls.h"
#include "web/bridge/params.h"
#include "web/bridge/system/method_groups.h"
#include "web/bridge/system/system_module.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <cmath>

using bridge::Params;
using nlohmann::json;

namespace {

constexpr qint64 kThumbnailPixels = 480 * 320;
constexpr qint64 kLargestThumbnail = 4 << 20;
constexpr qint64 kLargestUpload = 200 << 20;
constexpr char kUploadPath[] = "sfs/upload/bizfile?sceneId=msg.pc";

json failure(const char* reason) {
    LOG_WARN("[JS Module] image: {}", reason);
    return {{"success", false}};
}

/// Empty unless it is a regular file with a picture in it.
QSize pictureSize(const QString& path) {
    if (!QFileInfo(path).isFile())
        return {};
    const QSize size = QImageReader(path).size();
    return size.isValid() ? size : QImage(path).size();
}

QSize thumbnailSize(const QSize& picture) {
    const float ratio = float(picture.width()) / float(picture.height());
    const int height = std::max(static_cast<int>(std::sqrt(kThumbnailPixels / ratio)), 1);
    return {std::clamp(static_cast<int>(float(height) * ratio), 1, int(kThumbnailPixels)), height};
}

/// Also leaves it in the temporary folder, under the digest of the picture.
QByteArray makeThumbnail(const QString& path, const QSize& size) {
    QBuffer jpeg;
    const bool stored =
        QImage(path).scaled(thumbnailSize(size)).save(&jpeg, "JPG") &&
        writeWholeFile(toQString(UserPathHelper::instance()->tempDir()) + fileHashHex(path, QCryptographicHash::Md5),
                       jpeg.data());
    return stored ? jpeg.data() : QByteArray();
}

json getImageData(const Params& params) {
    const QString path = toQString(params.text("path"));
    const QSize size = pictureSize(path);
    if (size.isEmpty())
        return failure("orgin file is empty");
    const bool isSmall = qint64(size.width()) * size.height() <= kThumbnailPixels;
    if (isSmall && fileSizeQ(path) > kLargestThumbnail)
        return failure("thumb file is too big");
    const QByteArray base64 = (isSmall ? readWholeFile(path).value_or("") : makeThumbnail(path, size)).toBase64();
    if (base64.isEmpty())
        return failure("invalid thumb file");
    return {{"success", true},
            {"fileInfo",
             {{"width", size.width()},
              {"height", size.height()},
              {"thumbData", base64.toStdString()},
              {"md5", hashHex(base64, QCryptographicHash::Md5).toStdString()}}}};
}

/// The picture's address on the platform; empty when it is refused.
std::string upload(const QString& path) {
    http::Fields cookies;
    CLoginBiz::instance()->GetCookies(cookies);
    KVNHttpRequest request;
    if (!request.SyncUploadFile(KVNGlobalConfig::instance()->getFullUrl(kUploadPath).toStdString(), cookies, path))
        return {};
    const json answer = jsonParse(request.responseText());
    const bool accepted = jsonToBool(jsonMember(answer, "success")) && jsonToInt64(jsonMember(answer, "code")) == 200;
    return accepted ? jsonToString(jsonMember(answer, "fileUrl")) : std::string();
}

json uploadImageFile(const Params& params) {
    const QString path = toQString(params.text("path"));
    const QSize size = fileSizeQ(path) <= kLargestUpload ? pictureSize(path) : QSize();
    const std::string url = size.isEmpty() ? std::string() : upload(path);
    if (url.empty())
        return {{"success", false}};
    return {{"success", true},
            {"fileInfo",
             {{"width", size.width()},
              {"height", size.height()},
              {"mimeType", "image/" + fileSuffix(path).toLower().toStdString()},
              {"fileUrl", url},
              {"isGif", isGifFile(path)}}}};
}

/// Whether there was a picture to copy is not reported.
void CopyPictureMessage(const KVNWebJSDataPtr& call) {
    const Params params = systemParams(*call);
    const qint64 msgId = params.int64("msgId");
    std::vector<QString> cacheKeys;
    for (const char* key : {"im_%1_origin_image", "im_%1_image", "im_%1_origin", "im_%1"})
        cacheKeys.push_back(QString(key).arg(msgId));
    bridge::answer(call);
    CIMMessageBiz::instance()->CopyImageToClipboard(msgId, params.flag("isGroupMsg"), cacheKeys);
}

} // namespace

void registerImageMethods(KVNJSProcSystemModule& module) {
    module.addMethods({{"getImageData", getImageData}, {"uploadImageFile", uploadImageFile}});
    module.registerGuiMethod("CopyPictureMessage", CopyPictureMessage);
}
