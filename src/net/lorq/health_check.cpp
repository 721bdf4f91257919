#include "net/lorq/health_check.h"

#include "net/lorq/lorq_mgr.h"
#include "net/lorq/report.h"

namespace Lorq {
namespace {

constexpr int64_t kSecondsBetweenActions = 60;
// A link that goes silent behind a dead router shows nothing but silence, so a waiting caller has it tried soon.
constexpr int64_t kProbeSeconds = 5;

} // namespace

void ConnectHealthCheck::run() {
    using Health = ConnectHolder::Health;
    LorqMgr& manager = *LorqMgr::instance();
    ConnectHolder& holder = *ConnectHolder::instance();
    const Health health = holder.checkState();
    if (health == Health::Unanswered)
        return replaceDeadLink();
    if (health == Health::Quiet ||
        (health == Health::Alive && holder.silentSeconds() >= kProbeSeconds && manager.awaitsAnswer()))
        manager.putSendJob({.action = SndPkgNode::HEALTH_CHECK});

    const int64_t now = wallSeconds();
    const int64_t sinceAction = now - lastAction_;
    if (health == Health::Alive || health == Health::Quiet || sinceAction < kSecondsBetweenActions)
        return;
    lastAction_ = now;
    if (health == Health::Dead) {
        reportInfo("ConnectHealthCheck do reconnect========{}", sinceAction);
        manager.reconnect(holder.getFd());
    } else {
        reportInfo("ConnectHealthCheck do check connect========{}", sinceAction);
        manager.putSendJob({.action = SndPkgNode::CONNECT_CHECK, .autoLogin = true});
    }
}

/// In the queue, not by the reconnect flag, which waits for an idle queue that the callers may never leave.
void ConnectHealthCheck::replaceDeadLink() {
    const int connection = ConnectHolder::instance()->getFd();
    if (connection == replacedConnection_)
        return;
    replacedConnection_ = connection;
    lastAction_ = wallSeconds();
    reportInfo("ConnectHealthCheck heartbeat unanswered, reconnect========{}", connection);
    LorqMgr::instance()->putSendJob({.action = SndPkgNode::RECONNECT, .autoLogin = true, .fd = connection});
}

} // namespace Lorq
