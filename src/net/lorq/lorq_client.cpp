#include "net/lorq/lorq_client.h"

#include "base/clock.h"
#include "base/log.h"
#include "net/lorq/lorq_mgr.h"
#include "net/lorq/report.h"

namespace Lorq {

int LorqClient::syncCallWithResult(const Request& request, std::string& response, LorqResult& result) {
    const int64_t start = nowMillis();
    const int code = LorqMgr::instance()->syncCall(request, response, result);
    LOG_DEBUG("lorq sync call, method = {}::{}, time = {}", request.service, request.method, nowMillis() - start);
    if (code != kOk)
        reportError("call {}::{} error.ret={}", request.service, request.method, code);
    return code;
}

int LorqClient::asyncCall(const Request& request, std::shared_ptr<LorqCallback> callback) {
    const int code = LorqMgr::instance()->asyncCall(request, std::move(callback));
    if (code != kOk)
        reportError("async call {}::{} error. ret={}", request.service, request.method, code);
    return code;
}

} // namespace Lorq
