#include "net/lorq/msg_dispatcher.h"

#include "net/lorq/connect_holder.h"
#include "net/lorq/frame.h"
#include "net/lorq/report.h"
#include "net/lorq/request_mgr.h"

namespace Lorq {
namespace {

std::optional<HandlerNode> unpackBodyHead(std::string body) try {
    Unpacker in(body);
    PackageHead head = unpackHead(in);
    body.erase(0, in.position());
    return HandlerNode{std::move(head), std::move(body)};
} catch (PACKRETCODE) {
    return std::nullopt;
}

} // namespace

void MsgDispatcher::start() {
    for (MsgDispatcherTask& worker : workers_)
        worker.start("MsgDispatcher");
}

bool MsgDispatcher::put(std::string frame) {
    Received received{std::move(frame), ConnectHolder::instance()->sessionCipher()};
    for (MsgDispatcherTask& worker : workers_) {
        if (worker.queue.size() == 0)
            return worker.queue.put(std::move(received));
    }
    return workers_.front().queue.put(std::move(received));
}

void MsgDispatcher::MsgDispatcherTask::run() {
    for (;;) {
        try {
            dispatcher.onFrame(queue.take());
        } catch (const std::exception& error) {
            reportError("a package could not be handled: {}", error.what());
        } catch (...) {
            // A handler may throw anything; it costs its own frame, not the worker.
            reportError("a package could not be handled: an unknown exception");
        }
    }
}

void MsgDispatcher::onFrame(const Received& received) {
    UnpackedFrame unpacked = unpackFrame(received.frame, received.cipher.get());
    if (unpacked.lacksKey)
        reportInfo("getKey error");
    if (!unpacked.error.empty())
        return reportError("{}", unpacked.error);

    std::optional<HandlerNode> node = unpackBodyHead(std::move(unpacked.body));
    if (!node)
        return reportError("receive an invalid package.");
    const PackageHead& head = node->head;
    reportInfo("Receive a package, method={}::{}, callType={}, packageLen={}", head.service, head.method, head.callType,
               node->body.size());
    if (head.callType == PackageHead::kResponse)
        completeRequest(*node);
    else
        callHandler(*node);
}

void MsgDispatcher::completeRequest(HandlerNode& answer) {
    PackageHead& head = answer.head;
    if (const RequestMgr::Completion complete = requests_.take(head))
        complete({kOk, std::move(answer.body), head.attributes["errMsg"], head.attributes["errCode"]});
    else
        reportError("method {}::{} response timeout.", head.service, head.method);
}

void MsgDispatcher::callHandler(const HandlerNode& push) {
    HandlerTable::Callback callback;
    if (handlers_.find(push.head.service, push.head.method, callback) == kOk)
        callback(push);
    else
        reportError("call failure, No method {}::{} found.", push.head.service, push.head.method);
}

} // namespace Lorq
