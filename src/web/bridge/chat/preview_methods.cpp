// A look at what a message points to.

#include "web/bridge/chat/chat_module.h"

using bridge::Params;
using nlohmann::json;

namespace {

json linkRecognition(const Params& params) {
    std::map<std::string, std::string> card;
    const bool recognised = messaging().LinkRecognition(params.text("url"), params.int64("msgId"), card);
    json answer = card;
    answer["result"] = recognised;
    return answer;
}

} // namespace

void registerPreviewMethods(KVNJSProcChatModule& module) {
    module.addMethods({{"linkRecognition", linkRecognition}});
}
