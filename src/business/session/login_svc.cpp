#include "business/session/login_svc.h"

#include "base/log.h"
#include "business/session/login_biz.h"
#include "net/lorq/connect_holder.h"
#include "net/lorq/lorq_mgr.h"

void SCImpl::forceDisconnect(int32_t type) {
    CLoginBiz::instance()->onKicked(type);
}

void IMLoginImpl::notifyHwToken(const std::string& pushToken, const std::vector<std::string>&) {
    CLoginBiz::instance()->SetHuaweiToken(pushToken);
}

namespace TQ {

void LoginSvc::start() {
    LorqMgr& library = *LorqMgr::instance();
    library.setListener(this);
    library.setShutdownCallback(this);
    library.start();
}

int LoginSvc::checkConnection(bool reconnecting, bool autoLogin) {
    const bool usable = CLoginBiz::instance()->onCheck(reconnecting, autoLogin);
    return usable ? Lorq::ConnectHolder::instance()->getFd() : Lorq::kNoConnection;
}

void LoginSvc::report(Lorq::ReportLevel level, const std::string& text) {
    if (level >= Lorq::ReportLevel::Warning)
        LOG_ERROR("LORQ:-{}", text);
}

void LoginSvc::precall() {
    CLoginBiz::instance()->RecordActivity();
}

void LoginSvc::onShutdown() {
    CLoginBiz::instance()->onShutdown();
}

} // namespace TQ
