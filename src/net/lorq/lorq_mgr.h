#pragma once

#include "base/singleton.h"
#include "net/lorq/health_check.h"
#include "net/lorq/lorq_client.h"
#include "net/lorq/msg_dispatcher.h"
#include "net/lorq/msg_reader.h"
#include "net/lorq/msg_sender.h"
#include "net/lorq/request_mgr.h"
#include "net/lorq/service_threads.h"

/// The entry to the connection library, and the owner of its threads and tables. Any thread may call it.
class LorqMgr : public KVNS::Singleton<LorqMgr> {
public:
    /// Starts the threads, the first time.
    void start();

    /// The listener and the callback must live as long as the process.
    void setListener(Lorq::PrecallCheck* listener) { listener_ = listener; }
    Lorq::PrecallCheck* getListener() const { return listener_; }
    bool setShutdownCallback(Lorq::ShutdownCallback* callback);
    bool registerHandler(const std::string& service, const std::string& method, Lorq::HandlerTable::Callback callback);

    [[nodiscard]] int syncCall(const Lorq::Request& request, std::string& response, LorqResult& result);
    int asyncCall(const Lorq::Request& request, std::shared_ptr<Lorq::LorqCallback> callback);

    /// Closes the connection, after the requests that are already queued.
    void shutdown(bool autoLogin);
    /// Replaces that connection once the sender is idle; one that has replaced it meanwhile stays.
    void reconnect(int connection) {
        sender_.putConnectNode({.action = Lorq::SndPkgNode::RECONNECT, .autoLogin = true, .fd = connection});
    }
    void reconnectWithLoginCheck();
    bool putSendJob(Lorq::SndPkgNode job) { return sender_.put(std::move(job)); }
    /// Whether a request written to the current connection still waits for its answer.
    bool awaitsAnswer();

    // From the reader thread.
    [[nodiscard]] bool onPackage(std::string frame);
    void onHealthCheck();
    void onDisconnect(int connection);
    /// The bytes of a frame kept arriving for this long.
    void onFrameArriving(std::chrono::steady_clock::duration spent) { requests_.extendAll(spent); }

private:
    int sendRequest(const Lorq::Request& request, Lorq::RequestMgr::Completion completion);

    std::once_flag started_;
    std::atomic<Lorq::PrecallCheck*> listener_;
    Lorq::RequestMgr requests_;
    Lorq::HandlerTable handlers_;
    Lorq::ConnectHealthCheck healthCheck_;
    Lorq::MsgSender sender_{requests_};
    Lorq::MsgReader reader_{*this};
    Lorq::MsgDispatcher dispatcher_{requests_, handlers_};
    Lorq::CallbackHandler callbacks_;
    Lorq::TimerHandler timer_;
};
