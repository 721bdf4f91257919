#pragma once

#include "sandbox/server/api/assistants.h"
#include "sandbox/server/api/desk.h"
#include "sandbox/server/api/file_store.h"
#include "sandbox/server/api/push_channel.h"
#include "sandbox/server/api/releases.h"
#include "sandbox/server/api/sign_in.h"
#include "sandbox/server/api/sms_codes.h"
#include "sandbox/server/http/http_server.h"
#include "sandbox/server/services/switchboard.h"

#include <QString>

namespace sandbox {

/// The stand-in platform: its world, with the standard accounts, behind an RPC port and an HTTP port on loopback.
class Sandbox {
public:
    /// Holds the world's mutex for as long as it lives: `sandbox.world()->account(uid)`.
    template <class Object>
    class Locked {
    public:
        Locked(Object& object, std::recursive_mutex& mutex) : object_(object), lock_(mutex) {}
        Object* operator->() const { return &object_; }
        Object& operator*() const { return object_; }

    private:
        Object& object_;
        std::unique_lock<std::recursive_mutex> lock_;
    };

    explicit Sandbox(const RpcServer::Options& options = {});
    ~Sandbox();

    Locked<World> world() { return {world_, world_.mutex}; }
    Locked<Switchboard> switchboard() { return {switchboard_, world_.mutex}; }
    Locked<FileStore> files() { return {files_, world_.mutex}; }
    RpcServer& rpc() { return rpc_; }
    HttpServer& http() { return http_; }
    SmsCodes& smsCodes() { return smsCodes_; }
    SignIn& signInApi() { return signIn_; }
    Assistants& assistants() { return assistants_; }
    Desk& desk() { return desk_; }
    PushChannel& pushChannel() { return pushChannel_; }
    Releases& releases() { return releases_; }

    /// Points the app.dat in a client's folder at this sandbox, and puts the CA's certificate beside it. The folder is
    /// the client's program folder, or the user's data folder, whose app.dat overlays an installed one.
    void configureClient(const QString& folder, bool https = false) const;

    /// Serves the pages below the base URL, from the link to them in the folder of the built programs.
    void servePages(const QString& builtFolder);

    /// Holds every RPC answer and push, HTTP answer and websocket message this long, as a link across the country
    /// would; 0, the default, holds nothing.
    void setLatency(std::chrono::milliseconds latency);

    /// Forces the user's clients off.
    void kick(const std::string& uid, int type = 1);

private:
    World world_;
    RpcServer rpc_;
    HttpServer http_;
    Switchboard switchboard_{world_, rpc_};
    FileStore files_{http_, world_};
    Assistants assistants_{http_, world_};
    SmsCodes smsCodes_{http_, world_};
    SignIn signIn_{http_, world_, smsCodes_};
    Desk desk_{http_, world_};
    PushChannel pushChannel_{http_, world_};
    Releases releases_{http_, world_};
};

} // namespace sandbox
