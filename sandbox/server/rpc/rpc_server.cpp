#include "sandbox/server/rpc/rpc_server.h"

#include "net/lorq/core_services.h"
#include "net/lorq/frame.h"
#include "net/lorq/frame_splitter.h"
#include "sandbox/server/delay_line.h"
#include "sandbox/server/listener.h"
#include "sandbox/server/rpc/server_crypto.h"

#include <algorithm>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <deque>
#include <random>

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

namespace sandbox {
namespace {

// A client drops a connection on which a hundred frames wait for it.
constexpr int kPushesPerBurst = 10;
constexpr std::chrono::milliseconds kBurstInterval{20};
// A frame that trickles leaves in a piece this often.
constexpr std::chrono::milliseconds kTrickleStep{50};

/// Bytes on their way out, which leave at once or, for a frame that trickles, spread over a while.
struct Outgoing {
    std::string bytes;
    std::chrono::milliseconds spread{0};
};

} // namespace

struct RpcServer::State {
    explicit State(const Options& options) : options(options) {}

    /// Runs on the server's thread, for that connection or for all.
    void forPeer(int peerId, std::function<void(Connection&)> action);
    RpcFault record(const RpcCall& call);
    void serveKeyExchange(RpcServer& server);

    const Options options;
    Listener listener;

    // The server's thread only.
    std::map<std::pair<std::string, std::string>, Handler> handlers;
    std::function<int(const RpcPeer&, const Lorq::PackageHead&)> gate;
    std::function<void(const RpcPeer&)> closeHook;
    std::map<int, std::shared_ptr<Connection>> connections;
    std::minstd_rand random;

    std::atomic<int> connectionCount = 0;
    std::atomic<int> heartbeatCount = 0;
    std::atomic<bool> answersHeartbeats = true;
    std::atomic<int64_t> latencyMs = 0;

    mutable std::mutex mutex;
    std::function<RpcFault(const RpcCall&)> interceptor;
    std::multimap<std::string, RpcFault> plannedFaults;
    std::vector<std::string> loginServers;
    std::vector<RpcCall> calls;
    std::string receivedBytes;
};

class RpcServer::Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(State& server, tcp::socket socket, int id)
        : server_(server), socket_(std::move(socket)), peer_{id},
          link_(socket_.get_executor(), [this](Outgoing out) { write(std::move(out)); }) {}

    void read() {
        reading_ = true;
        socket_.async_read_some(asio::buffer(input_), [self = shared_from_this()](error_code error, size_t size) {
            self->reading_ = false;
            self->onRead(error, size);
        });
    }

    /// As a dead link: nothing read is taken, nothing sent leaves, and neither side hears of it. Afterwards what
    /// waited goes on in order, as if it had been late.
    void setSilent(bool silent) { stall(silent_, silent); }
    /// As a silence, but every byte that comes is taken and kept, and a close waits for the end.
    void setHeld(bool held) { stall(held_, held); }

    void push(std::string body) {
        pushes_.push_back(std::move(body));
        releasePushes();
    }

    void closeAfterPushes() {
        // The close would come after what the link holds, so it waits for the end of the hold.
        if (held_) {
            hangUpWhenReleased_ = true;
            return;
        }
        hangingUp_ = true;
        releasePushes();
    }

    /// Everything that leaves, answers, pushes and heartbeats alike, crosses the link's latency.
    void send(std::string bytes, std::chrono::milliseconds spread = {}) {
        if (!closing_)
            link_.put({std::move(bytes), spread}, std::chrono::milliseconds(server_.latencyMs.load()));
    }

    /// The answer to the key exchange still leaves in clear.
    void encryptAfterAnswer(ServerCipher cipher) { nextCipher_ = std::move(cipher); }

private:
    /// A piece of output, and when it may leave at the earliest.
    struct Piece {
        std::string bytes;
        std::chrono::steady_clock::time_point notBefore{};
    };

    void write(Outgoing out) {
        if (out.spread.count() > 0) {
            trickle(out);
        } else if (const size_t maxChunk = server_.options.maxChunk; maxChunk > 0) {
            for (size_t start = 0, size = 0; start < out.bytes.size(); start += size)
                output_.push_back({out.bytes.substr(start, size = 1 + server_.random() % maxChunk)});
        } else {
            output_.push_back({std::move(out.bytes)});
        }
        if (!writing_)
            writeNext();
    }

    /// The first piece leaves at once, or once an earlier trickle has ended, as on one slow link, and the last at the
    /// end of the spread. Their moments are fixed now, so that a late timer does not make the whole longer.
    void trickle(const Outgoing& out) {
        const size_t size = out.bytes.size();
        const size_t pieces = std::clamp<size_t>(out.spread / kTrickleStep + 1, 1, std::max<size_t>(size, 1));
        const auto start = std::max(std::chrono::steady_clock::now(), trickleEnd_);
        trickleEnd_ = start + out.spread;
        const auto last = static_cast<int64_t>(std::max<size_t>(pieces, 2) - 1);
        for (size_t i = 0; i < pieces; ++i) {
            const size_t from = size * i / pieces;
            output_.push_back({out.bytes.substr(from, size * (i + 1) / pieces - from),
                               start + out.spread * static_cast<int64_t>(i) / last});
        }
    }

    std::string frameOf(std::string_view body) const {
        return Lorq::buildFrame(body, cipher_ ? &*cipher_ : nullptr).value();
    }

    void releasePushes() {
        for (; peerHasKey_ && !pushes_.empty() && burstSize_ < kPushesPerBurst; pushes_.pop_front()) {
            send(frameOf(pushes_.front()));
            if (server_.options.pacesPushes && burstSize_++ == 0)
                after(kBurstInterval, [this] {
                    burstSize_ = 0;
                    releasePushes();
                });
        }
        if (hangingUp_ && (pushes_.empty() || !peerHasKey_))
            closeAfterOutput();
    }

    bool stalled() const { return silent_ || held_; }

    /// The link moves again once neither kind of stall is left.
    void stall(bool& kind, bool on) {
        const bool wasStalled = stalled();
        kind = on;
        if (held_ && !reading_ && !heldError_)
            read();
        if (wasStalled && !stalled())
            release();
    }

    void onRead(error_code error, size_t size) {
        if (stalled()) {
            heldInput_.append(input_.data(), size);
            heldError_ = error;
            // A held link goes on taking what comes, so that the client's writes never wait for room, and its end
            // is kept with the rest.
            if (held_ && !error)
                read();
        } else if (error || !onData({input_.data(), size})) {
            close();
        } else {
            read();
        }
    }

    /// What waited goes on, and the connection ends after it where the client has ended it meanwhile.
    void release() {
        if (!writing_)
            writeNext();
        const std::string input = std::exchange(heldInput_, {});
        const bool clientEnded = static_cast<bool>(std::exchange(heldError_, {}));
        const bool closeAsked = std::exchange(closeWhenReleased_, false);
        if ((!input.empty() && !onData(input)) || clientEnded || closeAsked)
            return close();
        if (std::exchange(hangUpWhenReleased_, false))
            closeAfterPushes();
        if (!reading_)
            read();
    }

    bool onData(std::string_view chunk) {
        if (server_.options.recording) {
            const std::lock_guard lock(server_.mutex);
            server_.receivedBytes += chunk;
        }
        while (!chunk.empty() && !closing_) {
            const Lorq::PkgHandler::Piece piece = splitter_.extract(chunk);
            if (piece == Lorq::PkgHandler::Piece::HeadError)
                return false;
            if (piece == Lorq::PkgHandler::Piece::Frame && !onFrame(splitter_.takeFrame()))
                return false;
            if (piece == Lorq::PkgHandler::Piece::Heartbeat && ++server_.heartbeatCount && server_.answersHeartbeats)
                send(std::string(1, '\0'));
        }
        return true;
    }

    bool onFrame(const std::string& frame) try {
        Lorq::FrameHead frameHead;
        const Lorq::UnpackedFrame unpacked = Lorq::unpackFrame(frame, cipher_ ? &*cipher_ : nullptr);
        if (!unpacked.error.empty() || frameHead.read(frame, frame.size()) != Lorq::FrameHead::Sound ||
            cipher_.has_value() != ((frameHead.flags & Lorq::FrameHead::ENCRYPTED) != 0))
            return false;
        Lorq::Unpacker in(unpacked.body);
        Lorq::PackageHead head = Lorq::unpackHead(in);
        if (head.callType != Lorq::PackageHead::kRequest)
            return false;
        peerHasKey_ = cipher_.has_value();
        onRequest(head, unpacked.body.substr(in.position()));
        releasePushes();
        return true;
    } catch (Lorq::PACKRETCODE) {
        return false;
    }

    void onRequest(Lorq::PackageHead& head, const std::string& payload) {
        const RpcFault fault = server_.record({peer_.id, peer_.uid, head.service, head.method, payload});
        if (fault.kind == RpcFault::Ignore)
            return;
        if (fault.kind == RpcFault::DropBefore)
            return closeAfterOutput();
        const std::string answer = fault.answer ? *fault.answer : carryOut(head, payload);
        if (fault.kind == RpcFault::DropAfter)
            return closeAfterOutput();

        head.callType = Lorq::PackageHead::kResponse;
        head.attributes = fault.attributes;
        std::string frame = frameOf(Lorq::makeBody(head, answer));
        if (fault.kind == RpcFault::Corrupt)
            frame.back() ^= 1;
        if (nextCipher_)
            cipher_ = std::exchange(nextCipher_, std::nullopt);
        if (fault.delay.count() == 0)
            send(std::move(frame), fault.trickle);
        else
            after(fault.delay, [this, frame, trickle = fault.trickle] { send(frame, trickle); });
    }

    std::string carryOut(const Lorq::PackageHead& head, std::string_view payload) try {
        const auto handler = server_.handlers.find({head.service, head.method});
        const bool setsUp = head.service == "IMAllot" || head.service == "IMCore";
        if (handler == server_.handlers.end() || (!setsUp && !cipher_))
            return packAnswer(kBadRequest);
        const int refusal = server_.gate && !setsUp ? server_.gate(peer_, head) : 0;
        return refusal != 0 ? packAnswer(refusal) : handler->second(peer_, payload);
    } catch (Lorq::PACKRETCODE) {
        return packAnswer(kBadRequest);
    }

    /// The connection lives until the action has run.
    void after(std::chrono::milliseconds delay, std::function<void()> action) {
        const auto timer = std::make_shared<asio::steady_timer>(socket_.get_executor(), delay);
        timer->async_wait([timer, self = shared_from_this(), action = std::move(action)](error_code) { action(); });
    }

    void writeNext() {
        writing_ = !output_.empty() && !stalled();
        if (!writing_)
            return closing_ && output_.empty() && link_.empty() ? close() : void();
        if (const auto wait = output_.front().notBefore - std::chrono::steady_clock::now(); wait.count() > 0)
            return after(std::chrono::ceil<std::chrono::milliseconds>(wait), [this] { writeNext(); });
        asio::async_write(socket_, asio::buffer(output_.front().bytes),
                          [self = shared_from_this()](error_code error, size_t) {
                              self->output_.pop_front();
                              error ? self->close() : self->writeNext();
                          });
    }

    void closeAfterOutput() {
        closing_ = true;
        if (output_.empty() && link_.empty())
            close();
    }

    void close() {
        if (held_) {
            closeWhenReleased_ = true;
            return;
        }
        closing_ = true;
        pushes_.clear();
        link_.clear();
        error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
        if (server_.connections.erase(peer_.id) > 0 && server_.closeHook)
            server_.closeHook(peer_);
    }

    State& server_;
    tcp::socket socket_;
    RpcPeer peer_;
    std::array<char, 65536> input_;
    Lorq::PkgHandler splitter_;
    std::deque<Piece> output_;
    /// When the last piece of the latest trickle leaves.
    std::chrono::steady_clock::time_point trickleEnd_{};
    std::optional<ServerCipher> cipher_;
    std::optional<ServerCipher> nextCipher_;
    std::deque<std::string> pushes_;
    int burstSize_ = 0;
    /// Shown by its first encrypted request; it could not read a push that came earlier.
    bool peerHasKey_ = false;
    bool hangingUp_ = false;
    bool closing_ = false;
    bool writing_ = false;
    bool silent_ = false;
    bool held_ = false;
    bool reading_ = false;
    bool hangUpWhenReleased_ = false;
    bool closeWhenReleased_ = false;
    std::string heldInput_;
    error_code heldError_;
    DelayLine<Outgoing> link_;
};

void RpcServer::State::forPeer(int peerId, std::function<void(Connection&)> action) {
    listener.post([this, peerId, action = std::move(action)] {
        for (const auto& [id, connection] : std::map(connections)) {
            if (peerId == kEveryPeer || peerId == id)
                action(*connection);
        }
    });
}

RpcFault RpcServer::State::record(const RpcCall& call) {
    std::unique_lock lock(mutex);
    if (options.recording)
        calls.push_back(call);
    if (auto planned = plannedFaults.extract(call.method))
        return planned.mapped();
    const auto ask = interceptor;
    lock.unlock();
    return ask ? ask(call) : RpcFault();
}

void RpcServer::State::serveKeyExchange(RpcServer& server) {
    const int mode = options.cipherMode;
    const auto giveKey = [mode](RpcPeer&, int32_t, std::string& publicKey, auto& announced) {
        publicKey = ServerKey::forMode(mode).publicKey();
        announced = mode;
        return 0;
    };
    const auto exchange = [this, mode](RpcPeer& peer, const std::string& sealed, int32_t, std::string& sealedSession) {
        const Lorq::CipherKind kind = mode == 3 ? Lorq::SM4_BY_KEY : Lorq::AES_BY_KEY;
        const std::optional<std::string> randomKey = ServerKey::forMode(mode).decrypt(sealed);
        if (!randomKey)
            return kBadRequest;
        const std::string sessionKey = Lorq::randomBytes(randomKey->size());
        if (ServerCipher(*randomKey, kind).encrypt(sessionKey, sealedSession) != Lorq::kCipherOk)
            return kBadRequest;
        connections.at(peer.id)->encryptAfterAnswer({sessionKey, kind});
        return 0;
    };
    server.serve(IMCoreClient::gkey, giveKey);
    server.serve(IMCoreClient::getPublicKey, giveKey);
    server.serve(IMCoreClient::xkey, exchange);
    server.serve(IMCoreClient::exchangeKey, exchange);
    server.serve(IMAllotClient::getLoginServer, [this](RpcPeer&, auto&, auto&, std::vector<std::string>& servers) {
        const std::lock_guard lock(mutex);
        servers = loginServers;
        return 0;
    });
}

RpcFault RpcFault::refusal(int code) {
    return {.answer = packAnswer(code)};
}

RpcServer::RpcServer(const Options& options) : state_(std::make_unique<State>(options)) {
    state_->loginServers = {"127.0.0.1:" + std::to_string(port())};
    state_->serveKeyExchange(*this);
    state_->listener.start([state = state_.get()](tcp::socket socket) {
        const int id = ++state->connectionCount;
        (state->connections[id] = std::make_shared<Connection>(*state, std::move(socket), id))->read();
    });
}

RpcServer::~RpcServer() {
    stop();
}

void RpcServer::stop() {
    state_->listener.stop();
}

int RpcServer::port() const {
    return state_->listener.port();
}

void RpcServer::serve(const std::string& service, const std::string& method, Handler handler) {
    state_->listener.post([=, this, handler = std::move(handler)] { state_->handlers[{service, method}] = handler; });
}

void RpcServer::setGate(std::function<int(const RpcPeer&, const Lorq::PackageHead&)> gate) {
    state_->listener.post([this, gate = std::move(gate)] { state_->gate = gate; });
}

void RpcServer::setCloseHook(std::function<void(const RpcPeer&)> hook) {
    state_->listener.post([this, hook = std::move(hook)] { state_->closeHook = hook; });
}

void RpcServer::pushPayload(int peerId, const std::string& service, const std::string& method,
                            const std::string& payload) {
    state_->forPeer(peerId, [body = Lorq::makeBody({service, method}, payload)](Connection& peer) { peer.push(body); });
}

void RpcServer::close(int peerId) {
    state_->forPeer(peerId, &Connection::closeAfterPushes);
}

void RpcServer::setSilent(int peerId, bool silent) {
    state_->forPeer(peerId, [silent](Connection& peer) { peer.setSilent(silent); });
}

void RpcServer::setHeld(int peerId, bool held) {
    state_->forPeer(peerId, [held](Connection& peer) { peer.setHeld(held); });
}

void RpcServer::sendRaw(int peerId, std::string bytes) {
    state_->forPeer(peerId, [bytes = std::move(bytes)](Connection& peer) { peer.send(bytes); });
}

void RpcServer::intercept(std::function<RpcFault(const RpcCall&)> interceptor) {
    const std::lock_guard lock(state_->mutex);
    state_->interceptor = std::move(interceptor);
}

void RpcServer::failNext(const std::string& method, const RpcFault& fault, int times) {
    const std::lock_guard lock(state_->mutex);
    for (; times > 0; --times)
        state_->plannedFaults.emplace(method, fault);
}

void RpcServer::setLoginServers(std::vector<std::string> servers) {
    const std::lock_guard lock(state_->mutex);
    state_->loginServers = std::move(servers);
}

void RpcServer::setLatency(std::chrono::milliseconds latency) {
    state_->latencyMs = latency.count();
}

void RpcServer::setAnswersHeartbeats(bool answers) {
    state_->answersHeartbeats = answers;
}

std::vector<RpcCall> RpcServer::calls(const std::string& method) const {
    const std::lock_guard lock(state_->mutex);
    std::vector<RpcCall> found;
    std::ranges::copy_if(state_->calls, std::back_inserter(found), [&](auto& call) { return call.method == method; });
    return found;
}

std::string RpcServer::receivedBytes() const {
    const std::lock_guard lock(state_->mutex);
    return state_->receivedBytes;
}

int RpcServer::heartbeatCount() const {
    return state_->heartbeatCount;
}

int RpcServer::connectionCount() const {
    return state_->connectionCount;
}

} // namespace sandbox
