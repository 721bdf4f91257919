#include "web/bridge/calls.h"

#include "base/json.h"
#include "base/log.h"
#include "base/task_pool.h"
#include "web/bridge/js_process_manager.h"

namespace bridge {
namespace {

constexpr char kUnknownError[] = "unknown error";

void answerThrown(const KVNWebJSData& call, std::string_view reason) {
    LOG_ERROR("[JS Module] {}.{} failed: {}", call.module, call.method, reason);
    // In a record of its own, since another step of the call may still be writing to the first.
    fail(std::make_shared<KVNWebJSData>(KVNWebJSData{
             .handlerKey = call.handlerKey, .callbackId = call.callbackId, .result = "{}", .noAnswer = call.noAnswer}),
         std::string(reason.empty() ? kUnknownError : reason));
}

} // namespace

void answer(const KVNWebJSDataPtr& call) {
    KVNJSProcessManager::instance()->onJSCallResult(call);
}

void answer(const KVNWebJSDataPtr& call, const nlohmann::json& result) {
    call->result = jsonDump(result);
    answer(call);
}

void fail(const KVNWebJSDataPtr& call, std::string errMsg) {
    call->errMsg = std::move(errMsg);
    answer(call);
}

void onWorker(const KVNWebJSDataPtr& call, std::function<void()> step) {
    KVNPlatform::KVNTaskPool::instance()->runInThreadPool(guarded(call, std::move(step)));
}

void onGuiThread(const KVNWebJSDataPtr& call, std::function<void()> step) {
    KVNPlatform::KVNTaskPool::instance()->postToMainThread(guarded(call, std::move(step)));
}

std::function<void()> guarded(const KVNWebJSDataPtr& call, std::function<void()> step) {
    return [call, step = std::move(step)] {
        try {
            step();
        } catch (const std::exception& error) {
            answerThrown(*call, error.what());
        } catch (...) {
            answerThrown(*call, kUnknownError);
        }
    };
}

} // namespace bridge
