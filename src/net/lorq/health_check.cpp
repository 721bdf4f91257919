#include "net/lorq/health_check.h"

#include "net/lorq/lorq_mgr.h"
#include "net/lorq/report.h"

namespace Lorq {
namespace {

constexpr int64_t kSecondsBetweenActions = 60;

} // namespace

void ConnectHealthCheck::run() {
    using Health = ConnectHolder::Health;
    LorqMgr& manager = *LorqMgr::instance();
    const Health health = ConnectHolder::instance()->checkState();
    if (health == Health::Quiet)
        manager.putSendJob({.action = SndPkgNode::HEALTH_CHECK});

    const int64_t now = wallSeconds();
    const int64_t sinceAction = now - lastAction_;
    if (health == Health::Alive || health == Health::Quiet || sinceAction < kSecondsBetweenActions)
        return;
    lastAction_ = now;
    if (health == Health::Dead) {
        reportInfo("ConnectHealthCheck do reconnect========{}", sinceAction);
        manager.reconnect();
    } else {
        reportInfo("ConnectHealthCheck do check connect========{}", sinceAction);
        manager.putSendJob({.action = SndPkgNode::CONNECT_CHECK, .autoLogin = true});
    }
}

} // namespace Lorq
