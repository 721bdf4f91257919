#pragma once

#include "net/lorq/lorq_mgr.h"
#include "net/services/login.h"
#include "net/services/single_chat.h"

namespace test {

/// Connects this process to a sandbox's RPC port, and leaves logging in to the test.
inline void connectTo(int port) {
    struct Connector final : Lorq::PrecallCheck {
        int checkConnection(bool reconnecting, bool) override {
            return Lorq::ConnectHolder::instance()->connectNow(reconnecting);
        }
        void report(Lorq::ReportLevel, const std::string&) override {}
    };
    Lorq::ConnectHolder::instance()->setAllotServer("127.0.0.1", std::to_string(port));
    // The library keeps the pointer for as long as the process lives.
    LorqMgr::instance()->setListener(new Connector);
    LorqMgr::instance()->start();
}

inline int tokenLogin(const std::string& uid, const std::string& token) {
    LoginStruct session;
    std::string error;
    return IMLoginClient::uidTokenLoginAi(uid, token, 0, "1.0.0_PC", -1, -1, {}, session, error);
}

inline std::string textBody(int64_t seqId, const std::string& text) {
    return Lorq::pack(KVNS::ChatMsgBody{seqId, KVNS::ContentType::kText, text});
}

} // namespace test
