#pragma once

#include "base/singleton.h"
#include "net/lorq/hooks.h"
#include "net/services/push_interfaces.h"

/// The server's pushes that control the session.
class SCImpl : public KVNS::SCInterface {
public:
    void forceDisconnect(int32_t type) override;
    void renewLoginSession(int32_t, const std::string&) override {}
    void logoff() override {}
};

/// The login service's pushes.
class IMLoginImpl : public KVNS::IMLoginInterface {
public:
    void notifyHwToken(const std::string& pushToken, const std::vector<std::string>&) override;
};

namespace TQ {

/// Passes on to the session what the connection library asks and tells.
class LoginSvc : public Lorq::PrecallCheck, public Lorq::ShutdownCallback, public KVNS::Singleton<LoginSvc> {
public:
    /// Installs the hooks and starts the library.
    void start();

    int checkConnection(bool reconnecting, bool autoLogin) override;
    void report(Lorq::ReportLevel level, const std::string& text) override;
    void precall() override;
    void onShutdown() override;

private:
    SCImpl sessionControl_;
    IMLoginImpl loginPushes_;
};

} // namespace TQ
