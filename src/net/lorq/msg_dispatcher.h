#pragma once

#include "net/lorq/cipher.h"
#include "net/lorq/handler_table.h"
#include "net/lorq/runtime.h"

#include <array>

namespace Lorq {

class RequestMgr;

/// Decodes frames on two threads, away from the reader: an answer completes its request, a push calls its handler.
class MsgDispatcher {
public:
    MsgDispatcher(RequestMgr& requests, const HandlerTable& handlers) : requests_(requests), handlers_(handlers) {}

    void start();
    /// False when no worker is idle and a hundred frames are waiting.
    [[nodiscard]] bool put(std::string frame);

private:
    /// The cipher travels with its frame, so that a server's last words can be read after it has hung up.
    struct Received {
        std::string frame;
        std::shared_ptr<const SessionCipher> cipher;
    };

    struct MsgDispatcherTask final : KVNS::Thread {
        explicit MsgDispatcherTask(MsgDispatcher& dispatcher) : dispatcher(dispatcher) {}
        void run() override;

        MsgDispatcher& dispatcher;
        KVNS::BlockQueue<Received> queue;
    };

    void onFrame(const Received& received);
    void completeRequest(HandlerNode& answer);
    void callHandler(const HandlerNode& push);

    RequestMgr& requests_;
    const HandlerTable& handlers_;
    std::array<MsgDispatcherTask, 2> workers_{MsgDispatcherTask(*this), MsgDispatcherTask(*this)};
};

} // namespace Lorq
