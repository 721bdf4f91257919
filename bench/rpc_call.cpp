// Small synchronous calls to the same server, in the same frames, sealed with the same ciphers: ours through the
// connection library, the floor from a bare client that writes each call and reads its answer on a blocking socket.

#include "bench/support/comparison.h"
#include "net/lorq/core_services.h"
#include "net/lorq/frame.h"
#include "net/lorq/frame_splitter.h"
#include "net/lorq/public_key.h"
#include "net/lorq/socket.h"
#include "tests/support/isolation.h"
#include "tests/support/rpc_session.h"

namespace {

constexpr int kCalls = 5000;
constexpr char kText[] = "a small message";
constexpr size_t kReadSize = 65536;
constexpr int kProtocolVersion = 2;
// SM2 seals a random key of this size, as the library does in the server's default mode.
constexpr size_t kRandomKeySize = 32;

/// One connection to the server, set up and logged in as the library does it, on the calling thread alone.
class BareClient {
public:
    explicit BareClient(int port) : socket_(connect(port)) {
        exchangeKeys();
        bench::require(call(test::EchoClient::login, std::string(test::RpcSession::kToken)) == 0,
                       "the bare client logs in");
    }

    /// Writes the call, then blocks for its answer and reads the results into the arguments.
    template <Lorq::ServiceName kService, class... Parameters>
    int call(const Lorq::RemoteMethod<kService, int(Parameters...)>& method,
             std::type_identity_t<Parameters>... arguments) {
        const Lorq::Request request = method.request(arguments...);
        const Lorq::PackageHead head{request.service, request.method, Lorq::PackageHead::kRequest, ++lastSeqId_};
        send(Lorq::buildFrame(Lorq::makeBody(head, request.payload), cipher()).value());
        const Lorq::UnpackedFrame answer = Lorq::unpackFrame(nextFrame(), cipher());
        bench::require(answer.error.empty(), "the answer is sound");
        Lorq::Unpacker in(answer.body);
        bench::require(Lorq::unpackHead(in).seqId == head.seqId, "the answer is the call's");
        return method.readAnswer(std::string_view(answer.body).substr(in.position()), arguments...);
    }

private:
    /// The library's own socket, so that both ends send and wait alike (without holding small writes back).
    static std::shared_ptr<Lorq::Socket> connect(int port) {
        Lorq::ProxyKind kind = Lorq::ProxyKind::None;
        std::shared_ptr<Lorq::Socket> socket = Lorq::tcpConnect({"127.0.0.1", std::to_string(port)}, {}, kind);
        bench::require(socket != nullptr, "the bare client is connected");
        return socket;
    }

    const Lorq::BodyCipher* cipher() const { return cipher_ ? &*cipher_ : nullptr; }

    void exchangeKeys() {
        std::string publicKey;
        Lorq::Defaulted<int32_t, 1> mode;
        const std::string randomKey = Lorq::randomBytes(kRandomKeySize);
        Lorq::Bytes sealedKey;
        Lorq::Bytes sealedSession;
        Lorq::SessionCipher session({}, Lorq::SM4_BY_KEY);
        bench::require(call(IMCoreClient::gkey, kProtocolVersion, publicKey, mode) == 0 && mode == 3 &&
                           Lorq::PublicKeyEncryptor(Lorq::SM2, publicKey).encrypt(randomKey, sealedKey) &&
                           call(IMCoreClient::xkey, sealedKey, mode, sealedSession) == 0 &&
                           Lorq::cipherDecrypt(sealedSession, session.key, randomKey, session.kind) == Lorq::kCipherOk,
                       "the bare client agrees on a key");
        cipher_ = std::move(session);
    }

    void send(std::string_view bytes) const { bench::require(socket_->sendAll(bytes), "the frame is sent"); }

    /// Blocks for the next whole frame.
    std::string nextFrame() {
        char buffer[kReadSize];
        for (;;) {
            std::string_view chunk = socket_->receive(buffer);
            bench::require(!chunk.empty(), "the server answers");
            while (!chunk.empty()) {
                const Lorq::PkgHandler::Piece piece = splitter_.extract(chunk);
                bench::require(piece != Lorq::PkgHandler::Piece::HeadError, "the frame's head is sound");
                if (piece == Lorq::PkgHandler::Piece::Frame)
                    return splitter_.takeFrame();
            }
        }
    }

    const std::shared_ptr<Lorq::Socket> socket_;
    Lorq::PkgHandler splitter_;
    std::optional<Lorq::SessionCipher> cipher_;
    int64_t lastSeqId_ = 0;
};

int run() {
    auto* const session = new test::RpcSession({.recording = false});
    const auto ours = [] {
        for (int call = 0; call < kCalls; ++call) {
            std::string answer;
            bench::require(test::EchoClient::echo(kText, answer) == 0 && answer == kText, "the call succeeds");
        }
    };
    // Both ends connect, agree on a key and log in before the rounds, so that no round times the set-up.
    std::string warmUp;
    bench::require(test::EchoClient::echo(kText, warmUp) == 0, "ours is connected");
    BareClient bare(session->server.port());
    const auto floor = [&bare] {
        for (int call = 0; call < kCalls; ++call) {
            std::string answer;
            bench::require(bare.call(test::EchoClient::echo, kText, answer) == 0 && answer == kText,
                           "the echo answers");
        }
    };
    bench::compare("rpc-call", 7, bench::timed(ours), bench::timed(floor));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return test::runIsolated(argc, argv, test::Screen::Headless, run);
}
