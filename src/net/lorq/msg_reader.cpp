#include "net/lorq/msg_reader.h"

#include "net/lorq/connect_holder.h"
#include "net/lorq/frame_splitter.h"
#include "net/lorq/lorq_mgr.h"
#include "net/lorq/report.h"

namespace Lorq {
namespace {

constexpr size_t kBufferSize = 65536;
constexpr int kAttachWaitMs = 500;
// Between two chunks of one frame, a longer wait is silence, and counts against the waiting requests' time-outs.
constexpr std::chrono::seconds kMaxPauseInFrame{1};

} // namespace

void MsgReader::run() {
    ConnectHolder& holder = *ConnectHolder::instance();
    for (int last = kNoConnection;;) {
        const int connection = holder.getFd(last, kAttachWaitMs);
        if (connection == kNoConnection)
            continue;
        if (const std::shared_ptr<Socket> socket = holder.socketOf(connection))
            readToEnd(connection, *socket);
        manager_.onDisconnect(connection);
        last = connection;
    }
}

void MsgReader::readToEnd(int connection, Socket& socket) {
    std::vector<char> buffer(kBufferSize);
    PkgHandler splitter;
    std::chrono::steady_clock::time_point lastChunk;
    for (std::string_view chunk; !(chunk = socket.receive(buffer)).empty();) {
        // The time a frame takes to arrive counts for no request's time-out: over a slow link one answer can take
        // longer than that. Which request it answers is known only once it is whole, decrypted and inflated, so all
        // that wait are held back alike; one that is never answered ends its time-out after the link falls silent.
        const auto now = std::chrono::steady_clock::now();
        if (splitter.midFrame())
            manager_.onFrameArriving(std::min<std::chrono::steady_clock::duration>(now - lastChunk, kMaxPauseInFrame));
        lastChunk = now;
        // Left to the manager, which ends it as it ends a cut one: a connection retired here would look ended by
        // ourselves, and no reconnect would be asked for.
        if (!onData(splitter, chunk))
            return;
    }
    reportWarning("MsgReader: disconnect fd {} errno = {}", connection, errno);
}

/// False when the connection cannot go on: its stream is corrupt, or we cannot keep up with it.
bool MsgReader::onData(PkgHandler& splitter, std::string_view chunk) {
    // Any bytes show the link alive, those of a long answer that is still arriving too: over a slow link one answer
    // can take longer than the silence after which a connection is given up. Marked before anything that they end is
    // handed over, since whoever that wakes may read the connection's health at once.
    ConnectHolder::instance()->markActive();
    while (!chunk.empty()) {
        switch (splitter.extract(chunk)) {
        case PkgHandler::Piece::Frame:
            if (!manager_.onPackage(splitter.takeFrame()))
                return false;
            break;
        case PkgHandler::Piece::Heartbeat:
            manager_.onHealthCheck();
            break;
        case PkgHandler::Piece::HeadError:
            reportError("PkgHandler find one message head error!");
            return false;
        case PkgHandler::Piece::NeedMore:
            break;
        }
    }
    return true;
}

} // namespace Lorq
