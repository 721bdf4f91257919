#pragma once

#include "net/lorq/lorq_mgr.h"
#include "net/lorq/remote_method.h"
#include "sandbox/server/rpc/rpc_server.h"

namespace test {

struct EchoClient : Lorq::Service<EchoClient, "Echo"> {
    static constexpr Method<int(const std::string& token)> login{"login", {.autoLogin = false}};
    static constexpr Method<int(const std::string& text, std::string& echo)> echo{"echo"};
};

/// The least that a session does, for using the connection library alone: it logs in once on each connection to a
/// server that echoes. The library keeps a pointer to it, so it is made with new and never deleted.
class RpcSession final : public Lorq::PrecallCheck, public Lorq::ShutdownCallback {
public:
    static constexpr char kToken[] = "a-secret-token";

    explicit RpcSession(const sandbox::RpcServer::Options& options = {}) : server(options) {
        server.serve(EchoClient::login, [](sandbox::RpcPeer& peer, const std::string& token) {
            peer.uid = token;
            return 0;
        });
        server.serve(EchoClient::echo, [](sandbox::RpcPeer& peer, const std::string& text, std::string& echo) {
            echo = text;
            return peer.uid == kToken ? 0 : 401;
        });
        Lorq::ConnectHolder::instance()->setAllotServer("127.0.0.1", std::to_string(server.port()));
        Lorq::ConnectHolder::instance()->setCipherMode(options.cipherMode);
        LorqMgr::instance()->setListener(this);
        LorqMgr::instance()->setShutdownCallback(this);
        LorqMgr::instance()->start();
    }

    int checkConnection(bool reconnecting, bool autoLogin) override {
        const int connection = Lorq::ConnectHolder::instance()->connectNow(reconnecting);
        if (connection >= 0 && autoLogin && !loggedIn_)
            loggedIn_ = EchoClient::login(kToken) == 0;
        ++checks;
        return connection;
    }

    void report(Lorq::ReportLevel level, const std::string& text) override {
        if (level == Lorq::ReportLevel::Info)
            return;
        const std::lock_guard lock(mutex_);
        complaints_ += text + '\n';
    }

    void onShutdown() override {
        loggedIn_ = false;
        ++shutdowns;
    }

    bool complainedOf(std::string_view text) const {
        const std::lock_guard lock(mutex_);
        return complaints_.find(text) != complaints_.npos;
    }

    sandbox::RpcServer server;
    std::atomic<int> checks = 0;
    std::atomic<int> shutdowns = 0;

private:
    std::atomic<bool> loggedIn_ = false;
    mutable std::mutex mutex_;
    std::string complaints_;
};

} // namespace test
