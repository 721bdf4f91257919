// A look at what a message points to.

#include "base/log.h"
#include "base/strings.h"
#include "pictureviewer/picture_view.h"
#include "web/bridge/calls.h"
#include "web/bridge/chat/chat_module.h"
#include "web/view/windows/preview_view.h"

using bridge::Params;
using nlohmann::json;

namespace {

constexpr int kPicture = 0;

json linkRecognition(const Params& params) {
    std::map<std::string, std::string> card;
    const bool recognised = messaging().LinkRecognition(params.text("url"), params.int64("msgId"), card);
    json answer = card;
    answer["result"] = recognised;
    return answer;
}

void showFilePreview(const KVNWebPreviewView::File& file) {
    LOG_DEBUG("[chatMethod:previewChatFile] file name:{},size:{},sender:{}", file.name, file.size, file.senderName);
    KVNWebPreviewView::instance()->showPreview(file);
}

void openViewer(const Params& params) {
    const auto text = [&](const char* key) { return toQString(params.text(key)); };
    const QString watermark = toQString(previewWatermark(params));
    const int64_t msgId = params.int64("msgId", -1);
    if (params.flag("isMixedImg"))
        openPictureListViewer(params.int32("currentImgIndex", -1), text("mixedImgList"), watermark);
    else if (params.int64("fileType") != kPicture)
        showFilePreview({text("previewUrl"), text("fileName"), text("senderName"), params.int64("sendTime"),
                         params.int64("fileSize"), text("fileUrl")});
    else if (msgId > 0)
        openChatPictureViewer(params.text("chatId"), msgId, watermark);
    else
        openSinglePictureViewer(text("fileUrl"), text("fileName"), watermark);
}

/// The answer does not wait for the window.
void previewChatFile(const KVNWebJSDataPtr& call) {
    const Params params(jsonParse(call->params));
    LOG_INFO("[chatMethod:previewChatFile]--mixedImag:{},msgId:{},priviewUrl:{},fileSize:{},param:{}",
             params.flag("isMixedImg"), params.int64("msgId", -1), params.text("previewUrl"), params.int64("fileSize"),
             call->params);
    bridge::onGuiThread(call, [params] { openViewer(params); });
    bridge::answer(call, outcome(true));
}

} // namespace

std::string previewWatermark(const Params& params) {
    return params.has("watermark") ? jsonDump(params["watermark"]) : std::string();
}

void registerPreviewMethods(KVNJSProcChatModule& module) {
    module.addMethods({{"linkRecognition", linkRecognition}});
    module.registerMethod("previewChatFile", previewChatFile);
}
