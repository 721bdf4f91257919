#include "web/bridge/filetrans/file_transfer_module.h"

#include "base/log.h"
#include "web/bridge/calls.h"
#include "web/bridge/params.h"

namespace {

constexpr char kPresetResult[] = "{}";

} // namespace

KVNJSProcFileTransferModule::KVNJSProcFileTransferModule() : KVNJSProcessModule(kPresetResult) {
    addListMethods();
    addUploadMethods();
    addDownloadMethods();
    addChatFileMethods();
    addPasteMethods();
}

void KVNJSProcFileTransferModule::add(const char* name, Method method) {
    registerMethod(name, [name, method = std::move(method)](const KVNWebJSDataPtr& call) {
        const nlohmann::json result = method(call);
        if (!result.is_null())
            bridge::answer(call, result);
        // A call that is answered later may by now be in another thread's hands.
        LOG_INFO("fileTransfer:method:{},result:{},error:{}", name, result.is_null() ? kPresetResult : call->result,
                 "");
    });
}

void KVNJSProcFileTransferModule::addImmediate(const char* name, nlohmann::json (*method)(const bridge::Params&)) {
    add(name, [method](const KVNWebJSDataPtr& call) { return method(bridge::Params(jsonParse(call->params))); });
}
