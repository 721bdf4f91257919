#include "net/services/login.h"

#include "sandbox/server/services/switchboard.h"

namespace sandbox {

void serveLogin(Switchboard& board) {
    World& world = board.world;

    board.serve(IMLoginClient::uidTokenLoginAi, [&](RpcPeer& peer, const std::string& uid, const std::string& token,
                                                    auto, auto, auto, auto, auto, LoginStruct& session,
                                                    std::string& errMsg) {
        const Account* account = world.accountByToken(token);
        if (!account || account->uid != uid) {
            errMsg = "登录已失效";
            return kNotLoggedIn;
        }
        board.logIn(peer, uid);
        session = {.uid = uid, .userName = account->name, .serverTime = world.now(), .orgIds = account->orgIds};
        return 0;
    });

    board.serve(BAASLoginClient::logout, [&](RpcPeer& peer, const KVNS::LogoutInfo&) {
        board.logOut(peer.id);
        peer.uid.clear();
        return 0;
    });
}

} // namespace sandbox
