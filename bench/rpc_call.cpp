// Small synchronous calls, against the same frames, sealed with the same ciphers, sent and answered over a blocking
// TCP socket by a bare loop at each end.

#include "bench/support/comparison.h"
#include "net/lorq/frame.h"
#include "net/lorq/frame_splitter.h"
#include "sandbox/server/rpc/server_crypto.h"
#include "tests/support/isolation.h"
#include "tests/support/rpc_session.h"

#include <arpa/inet.h>
#include <unistd.h>

namespace {

constexpr int kCalls = 5000;
constexpr size_t kReadSize = 65536;
// The size of SM4's key and of the IV that follows it.
constexpr size_t kKeySize = 32;

/// Blocks for the next whole frame on the socket.
std::string nextFrame(int socket, Lorq::PkgHandler& splitter) {
    char buffer[kReadSize];
    for (;;) {
        const ssize_t size = ::recv(socket, buffer, sizeof buffer, 0);
        if (size <= 0)
            return {};
        for (std::string_view chunk(buffer, static_cast<size_t>(size)); !chunk.empty();) {
            const Lorq::PkgHandler::Piece piece = splitter.extract(chunk);
            bench::require(piece != Lorq::PkgHandler::Piece::HeadError, "the frame's head is sound");
            if (piece == Lorq::PkgHandler::Piece::Frame)
                return splitter.takeFrame();
        }
    }
}

void sendAll(int socket, std::string_view bytes) {
    bench::require(::send(socket, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
                   "the frame is sent");
}

/// Answers each request with its own payload, through the server's cipher.
void echoFrames(int peer, const std::string& key) {
    const sandbox::ServerCipher cipher(key, Lorq::SM4_BY_KEY);
    Lorq::PkgHandler splitter;
    for (std::string frame; !(frame = nextFrame(peer, splitter)).empty();) {
        const Lorq::UnpackedFrame request = Lorq::unpackFrame(frame, &cipher);
        Lorq::Unpacker in(request.body);
        Lorq::PackageHead head = Lorq::unpackHead(in);
        head.callType = Lorq::PackageHead::kResponse;
        sendAll(peer, Lorq::buildFrame(Lorq::makeBody(head, request.body.substr(in.position())), &cipher).value());
    }
}

int connectToEcho(const std::string& key) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    bench::require(::bind(listener, generic, size) == 0 && ::listen(listener, 1) == 0 &&
                       ::getsockname(listener, generic, &size) == 0 && ::connect(client, generic, size) == 0,
                   "the echo is connected");
    std::thread(echoFrames, ::accept(listener, nullptr, nullptr), key).detach();
    return client;
}

int run() {
    new test::RpcSession({.recording = false});
    const Lorq::SessionCipher cipher(Lorq::randomBytes(kKeySize), Lorq::SM4_BY_KEY);
    const int echo = connectToEcho(cipher.key);
    const auto ours = [] {
        for (int call = 0; call < kCalls; ++call) {
            std::string answer;
            bench::require(test::EchoClient::echo("a small message", answer) == 0, "the call succeeds");
        }
    };
    const auto floor = [echo, &cipher] {
        Lorq::PkgHandler splitter;
        for (int call = 1; call <= kCalls; ++call) {
            std::string payload;
            Lorq::Packer out(payload);
            Lorq::writeArguments(out, Lorq::kAllFields, std::string("a small message"));
            const Lorq::PackageHead head{"Echo", "echo", Lorq::PackageHead::kRequest, call};
            sendAll(echo, Lorq::buildFrame(Lorq::makeBody(head, payload), &cipher).value());
            const Lorq::UnpackedFrame answer = Lorq::unpackFrame(nextFrame(echo, splitter), &cipher);
            bench::require(answer.error.empty() && answer.body.ends_with("a small message"), "the echo answers");
        }
    };
    bench::compare("rpc-call", 7, bench::timed(ours), bench::timed(floor));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return test::runIsolated(argc, argv, test::Screen::Headless, run);
}
