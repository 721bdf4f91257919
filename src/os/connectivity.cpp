#include "os/connectivity.h"

#include <QNetworkInterface>

#include <algorithm>

namespace os {
namespace {

bool leadsOutside(const QNetworkInterface& interface) {
    return interface.flags().testFlag(QNetworkInterface::IsRunning) &&
           !interface.flags().testFlag(QNetworkInterface::IsLoopBack) && !interface.addressEntries().isEmpty();
}

bool probe(const QString& serverHost) {
    return serverHost == "localhost" || QHostAddress(serverHost).isLoopback() ||
           std::ranges::any_of(QNetworkInterface::allInterfaces(), leadsOutside);
}

} // namespace

Replaceable<bool(const QString&)> isOnline(probe);

} // namespace os
