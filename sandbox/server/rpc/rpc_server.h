#pragma once

#include "net/lorq/remote_method.h"

#include <chrono>
#include <functional>
#include <mutex>

namespace sandbox {

/// The result of a request that cannot be read, is unknown, or comes before the key exchange.
inline constexpr int kBadRequest = 400;

/// One client's connection, as its handlers see it.
struct RpcPeer {
    int id = 0;
    /// Who has logged in on it, if anybody.
    std::string uid;
};

struct RpcCall {
    int peerId = 0;
    std::string uid;
    std::string service;
    std::string method;
    std::string payload;
};

/// What a test wants to go wrong with one call.
struct RpcFault {
    enum Kind {
        None,
        /// Neither carried out nor answered.
        Ignore,
        /// The connection closes before the call is carried out, or after that but before the answer.
        DropBefore,
        DropAfter,
        /// Carried out, but the answer's frame is damaged.
        Corrupt,
    };

    /// Answered with this code, and not carried out.
    static RpcFault refusal(int code);

    Kind kind = None;
    /// Sent in place of carrying the call out.
    std::optional<std::string> answer;
    /// The answer waits this long.
    std::chrono::milliseconds delay{0};
    /// The answer's frame then leaves in small pieces spread over this long, as over a slow link, and all that leaves
    /// after it, heartbeats included, waits behind it.
    std::chrono::milliseconds trickle{0};
    /// For the answer's head, such as "errCode" and "errMsg".
    std::map<std::string, std::string> attributes;
};

/// The RPC port, on loopback: frames, heartbeats, the allot service and the key exchange. Handlers and hooks run on
/// the server's one thread, and are installed before a client connects; the rest may be called from anywhere.
class RpcServer {
public:
    struct Options {
        /// 3 is SM2 with SM4, 2 RSA-OAEP with AES-GCM, 1 RSA PKCS #1 with AES-ECB.
        int cipherMode = 3;
        /// Output leaves in random pieces up to this size; 0 for whole frames.
        size_t maxChunk = 0;
        /// Whether calls and bytes are kept for tests to read.
        bool recording = true;
        /// Off, pushes leave at once, and whoever makes them has to keep from flooding the client.
        bool pacesPushes = true;
    };
    using Handler = std::function<std::string(RpcPeer&, std::string_view payload)>;

    explicit RpcServer(const Options& options);
    RpcServer() : RpcServer(Options()) {}
    ~RpcServer();
    /// Ends the server's thread, after which no handler runs.
    void stop();

    int port() const;

    void serve(const std::string& service, const std::string& method, Handler handler);
    /// The handler takes the peer and then the method's parameters, and returns the method's code.
    template <Lorq::ServiceName kService, class... Parameters, class Function>
    void serve(const Lorq::RemoteMethod<kService, int(Parameters...)>& method, Function handler);
    /// Sees each call first; a non-zero result refuses it.
    void setGate(std::function<int(const RpcPeer&, const Lorq::PackageHead&)> gate);
    void setCloseHook(std::function<void(const RpcPeer&)> hook);

    /// The arguments are the push's fields. Pushes wait for the peer's first encrypted request, and leave in order,
    /// a few at a time, so an answer may overtake them.
    template <class... Fields>
    void push(int peerId, const std::string& service, const std::string& method, const Fields&... fields);
    void pushPayload(int peerId, const std::string& service, const std::string& method, const std::string& payload);
    /// After what has been sent and pushed so far.
    void close(int peerId);
    /// Holds everything that leaves for this long, as a distant server would; 0, the default, holds nothing.
    void setLatency(std::chrono::milliseconds latency);

    // For tests.
    static constexpr int kEveryPeer = 0;
    /// Asked about each call, on the server's thread. Null removes it.
    void intercept(std::function<RpcFault(const RpcCall&)> interceptor);
    /// The fault hits the next `times` calls of that method.
    void failNext(const std::string& method, const RpcFault& fault, int times = 1);
    void sendRaw(int peerId, std::string bytes);
    /// Stops forwarding in both directions without closing, as a dead link does; false forwards what waited.
    /// Connections made later are not silent. What the client sends meanwhile waits in the kernel, and a close on the
    /// server's side, such as a cut, loses it.
    void setSilent(int peerId, bool silent);
    /// Holds the connection as a stalled network does: every byte that arrives is kept, and the client's end of the
    /// connection too, nothing leaves, and a close asked for meanwhile waits. False hands all of it on, in the order
    /// it came, whatever the client did meanwhile: the requests of a connection that the client has closed or
    /// replaced since are carried out, and then it closes. Connections made later are not held.
    void setHeld(int peerId, bool held);
    void setLoginServers(std::vector<std::string> servers);
    void setAnswersHeartbeats(bool answers);
    std::vector<RpcCall> calls(const std::string& method) const;
    std::string receivedBytes() const;
    int heartbeatCount() const;
    int connectionCount() const;

private:
    struct State;
    class Connection;

    std::unique_ptr<State> state_;
};

/// An answer's payload: the code, then the results.
template <class... Results>
std::string packAnswer(int code, const Results&... results) {
    std::string answer;
    Lorq::Packer out(answer);
    Lorq::Codec<int32_t>::write(out, code);
    Lorq::writeArguments(out, Lorq::kAllFields, results...);
    return answer;
}

template <Lorq::ServiceName kService, class... Parameters, class Function>
void RpcServer::serve(const Lorq::RemoteMethod<kService, int(Parameters...)>& method, Function handler) {
    serve(method.kService, method.name,
          [handler, always = method.rules.always](RpcPeer& peer, std::string_view payload) {
              const auto carryOut = [&](auto&... values) {
                  static_cast<void>(always); // read only where the method takes parameters
                  Lorq::Unpacker in(payload);
                  if constexpr ((!Lorq::kIsResult<Parameters> || ...))
                      in.skipFields(std::apply([&](auto&... fields) { return Lorq::readFields(in, always, fields...); },
                                               Lorq::select<false, Parameters...>(values...)));
                  if (in.remaining() > 0)
                      return packAnswer(kBadRequest);
                  const int code = handler(peer, values...);
                  return std::apply([&](const auto&... results) { return packAnswer(code, results...); },
                                    Lorq::select<true, Parameters...>(values...));
              };
              std::tuple<std::remove_cvref_t<Parameters>...> values;
              return std::apply(carryOut, values);
          });
}

template <class... Fields>
void RpcServer::push(int peerId, const std::string& service, const std::string& method, const Fields&... fields) {
    std::string payload;
    Lorq::Packer out(payload);
    Lorq::writeArguments(out, Lorq::kAllFields, fields...);
    pushPayload(peerId, service, method, payload);
}

} // namespace sandbox
