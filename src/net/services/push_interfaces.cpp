#include "net/services/push_interfaces.h"

namespace KVNS {

bool GroupChatInterface::registerHandlers() {
    return on<PushedMessage>("notifyMsg", &GroupChatInterface::notifyMsg);
}

bool SingleChatInterface::registerHandlers() {
    return on("sendInputStatus", 2, &SingleChatInterface::sendInputStatus) &&
           on("notifyInputStatus", 2, &SingleChatInterface::notifyInputStatus) &&
           on<SingleChatPush>("notifyMsg", &SingleChatInterface::notifyMsg);
}

bool SCInterface::registerHandlers() {
    return on("forceDisconnect", 1, &SCInterface::forceDisconnect) &&
           on("renewLoginSession", 2, &SCInterface::renewLoginSession) && on("logoff", 0, &SCInterface::logoff);
}

bool IMLoginInterface::registerHandlers() {
    return on("notifyHwToken", 2, &IMLoginInterface::notifyHwToken);
}

bool ContactsInterface::registerHandlers() {
    return on("notifyOrgUsers", 3, &ContactsInterface::notifyOrgUsers) &&
           on("notifyOrg", 2, &ContactsInterface::notifyOrg) &&
           on("notifyOrgChange", 2, &ContactsInterface::notifyOrgChange) &&
           on("notifyShareOrgUsers", 3, &ContactsInterface::notifyShareOrgUsers);
}

bool WorkCircleInterface::registerHandlers() {
    return on("notifyMsg", 3, &WorkCircleInterface::notifyMsg) &&
           on("notifyWebMsg", 6, &WorkCircleInterface::notifyWebMsg);
}

} // namespace KVNS
