#pragma once

#include "net/lorq/runtime.h"

#include <string_view>

class LorqMgr;

namespace Lorq {

class PkgHandler;
class Socket;

/// The one thread that reads: it follows each connection to its end and hands the frames to the manager.
class MsgReader final : public KVNS::Thread {
public:
    explicit MsgReader(LorqMgr& manager) : manager_(manager) {}

private:
    void run() override;
    void readToEnd(int connection, Socket& socket);
    [[nodiscard]] bool onData(PkgHandler& splitter, std::string_view chunk);

    LorqMgr& manager_;
};

} // namespace Lorq
