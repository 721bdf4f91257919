#include "net/lorq/lorq_mgr.h"

#include "net/lorq/report.h"

using namespace Lorq;

namespace {

// The table's scan for ended requests comes once a second; a caller gives it that and more to end a request first.
constexpr std::chrono::seconds kTableEndsFirst{2};

} // namespace

void LorqMgr::start() {
    std::call_once(started_, [this] {
        sender_.start("MsgSender");
        reader_.start("MsgReader");
        callbacks_.start("CallbackQ");
        dispatcher_.start();
        timer_.addTask([this] { requests_.expire(RequestMgr::Clock::now()); });
        timer_.addTask([this] { healthCheck_.run(); });
        timer_.start("TimerHandler");
    });
}

bool LorqMgr::setShutdownCallback(ShutdownCallback* callback) {
    return ConnectHolder::instance()->addShutdownCallback(callback);
}

bool LorqMgr::registerHandler(const std::string& service, const std::string& method, HandlerTable::Callback callback) {
    return handlers_.add(service, method, std::move(callback));
}

int LorqMgr::syncCall(const Request& request, std::string& response, LorqResult& result) {
    // The table ends every request, by its answer, its connection or its time-out, which it holds back while an
    // answer is arriving. The caller waits as long as the table may keep it, so as not to cut such an answer off,
    // and no longer, so that a request the table lost cannot hold it for good. Read before the request is in the
    // table, so that no extension of its own is missed.
    using std::chrono::steady_clock;
    const std::chrono::milliseconds timeout(request.timeoutMs);
    const steady_clock::duration extendedBefore = requests_.extension();
    const auto answered = std::make_shared<KVNS::Event<ResponseInfo>>();
    if (const int code = sendRequest(request, [answered](ResponseInfo info) { answered->signal(std::move(info)); }))
        return code;

    steady_clock::duration waited{};
    // The table ends a request with a time-out of 0 at once, and the wait reads 0 as no limit.
    std::optional<ResponseInfo> answer = timeout.count() == 0 ? answered->wait(timeout) : std::nullopt;
    for (steady_clock::duration allowed = timeout + kTableEndsFirst;
         !answer && allowed > steady_clock::duration::zero();
         allowed = timeout + kTableEndsFirst + (requests_.extension() - extendedBefore) - waited) {
        if ((answer = answered->wait(std::chrono::ceil<std::chrono::milliseconds>(allowed))))
            break;
        waited += allowed;
    }
    ResponseInfo info = std::move(answer).value_or(ResponseInfo());
    response = std::move(info.payload);
    result.errCode = std::move(info.errCode);
    result.errMsg = std::move(info.errMsg);
    return info.code;
}

int LorqMgr::asyncCall(const Request& request, std::shared_ptr<LorqCallback> callback) {
    return sendRequest(request, [this, callback = std::move(callback)](ResponseInfo info) {
        if (!callback)
            return;
        callbacks_.put([callback, info = std::move(info)] {
            callback->onResult(info.code, info.payload, {info.code, info.errCode, info.errMsg});
        });
    });
}

int LorqMgr::sendRequest(const Request& request, RequestMgr::Completion completion) {
    const std::chrono::milliseconds timeout(request.timeoutMs);
    const PackageHead head{request.service, request.method, PackageHead::kRequest,
                           requests_.add(request.service, request.method, timeout, std::move(completion))};
    if (PrecallCheck* listener = listener_; listener && head.method != "checkTokenTime")
        listener->precall();

    SndPkgNode job{.autoLogin = request.autoLogin,
                   .data = makeBody(head, request.payload),
                   .seqId = head.seqId,
                   .method = head.service + "::" + head.method};
    reportInfo("Send a request package, method={}, callType={}, packageLen={}", job.method, head.callType,
               job.data.size());
    if (sender_.put(std::move(job)))
        return kOk;
    requests_.take(head);
    return kNotQueued;
}

void LorqMgr::shutdown(bool autoLogin) {
    if (const int connection = ConnectHolder::instance()->getFd(); connection != kNoConnection)
        putSendJob({.action = SndPkgNode::CLOSE_FD, .autoLogin = autoLogin, .fd = connection});
}

bool LorqMgr::awaitsAnswer() {
    const int connection = ConnectHolder::instance()->getFd();
    return connection != kNoConnection && requests_.awaitsAnswerOn(connection);
}

void LorqMgr::reconnectWithLoginCheck() {
    putSendJob({.action = SndPkgNode::LOGIN_CHECK, .autoLogin = true});
}

// The reader has marked the connection active for the bytes that brought these.
bool LorqMgr::onPackage(std::string frame) {
    return dispatcher_.put(std::move(frame));
}

void LorqMgr::onHealthCheck() {
    reportInfo("LorqMgr::onHealthCheck ===========");
}

void LorqMgr::onDisconnect(int connection) {
    ConnectHolder& holder = *ConnectHolder::instance();
    // One that we did not end ourselves is still the current one. A new one is asked for at once, not only when the
    // next request needs it, and before this one is retired: a request that the sender meets without a connection,
    // one that a shutdown callback puts among them, then finds the reconnect pending instead of being given up.
    if (connection != kNoConnection && holder.getFd() == connection)
        reconnect(connection);
    // Retired here and now, not only by the sender's shutdown job, which may wait behind a login that waits for its
    // answer on this very connection: until then the sender would log in on it again.
    holder.shutdown(connection);
    putSendJob({.action = SndPkgNode::SHUTDOWN_FD, .fd = connection});
    // Last, so that whoever this wakes finds the connection gone and the reconnect asked for.
    requests_.failByFd(connection);
}
