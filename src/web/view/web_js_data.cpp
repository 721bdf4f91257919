#include "web/view/web_js_data.h"

#include "base/strings.h"

KVNWebJSDataPtr makeNativeCall(std::string module, std::string method, std::string params, std::string handlerKey) {
    return std::make_shared<KVNWebJSData>(KVNWebJSData{.callId = newUuidString(),
                                                       .handlerKey = std::move(handlerKey),
                                                       .module = std::move(module),
                                                       .method = std::move(method),
                                                       .params = std::move(params),
                                                       .noAnswer = true});
}
