#include "base/network_manager.h"

#include "base/log.h"
#include "base/server_url_config.h"
#include "base/strings.h"
#include "base/task_pool.h"
#include "os/connectivity.h"

#include <QCoreApplication>

namespace {

constexpr std::chrono::milliseconds kCheckInterval{1500};

} // namespace

NetworkManager::NetworkManager() {
    timer_.setInterval(kCheckInterval);
    connect(&timer_, &QTimer::timeout, this, &NetworkManager::check);
    connect(this, &NetworkManager::netWorkState, this, &NetworkManager::onNetWorkState);
    moveToThread(qApp->thread());
}

void NetworkManager::start() {
    enabled_ = true;
    timer_.start();
}

void NetworkManager::setServerHost(const std::string& host) {
    serverHost_ = toQString(host);
    LOG_DEBUG("server host is :{}", serverHost_);
}

void NetworkManager::check() {
    if (!enabled_)
        return;
    const QString host =
        serverHost_.isEmpty() ? toQString(ServerUrlConfig::instance()->get(URL_ALLOT_SERVER)) : serverHost_;
    ZRPlatform::ZRTaskPool::instance()->runInThreadPool([this, host] { emit netWorkState(os::isOnline(host)); });
}

void NetworkManager::onNetWorkState(bool isOnline) {
    const bool changed = lastOnline_.exchange(isOnline) != isOnline;
    if (std::exchange(hasState_, true) && changed && enabled_)
        emit onlineState(isOnline);
}

void NetworkManager::onLookupHost(bool online) {
    onNetWorkState(online);
    timer_.start();
}
