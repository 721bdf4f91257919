// Small synchronous calls, against a blocking TCP echo of as many bytes.

#include "bench/support/comparison.h"
#include "tests/support/isolation.h"
#include "tests/support/rpc_session.h"

#include <arpa/inet.h>
#include <unistd.h>

namespace {

constexpr int kCalls = 5000;
// What a call's frame comes to: its head, the body's head, the text and the cipher's tag.
constexpr size_t kFrameSize = 72;

int connectToEcho() {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    bench::require(::bind(listener, generic, size) == 0 && ::listen(listener, 1) == 0 &&
                       ::getsockname(listener, generic, &size) == 0 && ::connect(client, generic, size) == 0,
                   "the echo is connected");
    std::thread([peer = ::accept(listener, nullptr, nullptr)] {
        char frame[kFrameSize];
        while (::recv(peer, frame, kFrameSize, MSG_WAITALL) > 0)
            ::send(peer, frame, kFrameSize, 0);
    }).detach();
    return client;
}

int run() {
    new test::RpcSession({.recording = false});
    const int echo = connectToEcho();
    const auto ours = [] {
        for (int call = 0; call < kCalls; ++call) {
            std::string answer;
            bench::require(test::EchoClient::echo("a small message", answer) == 0, "the call succeeds");
        }
    };
    const auto floor = [echo] {
        char frame[kFrameSize] = {};
        for (int call = 0; call < kCalls; ++call) {
            ::send(echo, frame, kFrameSize, 0);
            bench::require(::recv(echo, frame, kFrameSize, MSG_WAITALL) > 0, "the echo answers");
        }
    };
    bench::compare("rpc-call", 7, bench::timed(ours), bench::timed(floor));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return test::runIsolated(argc, argv, test::Screen::Headless, run);
}
