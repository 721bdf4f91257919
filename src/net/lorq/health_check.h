#pragma once

#include "net/lorq/connect_holder.h"

namespace Lorq {

/// Once a second: heartbeats after a minute of silence, or after a few seconds while a request waits for its
/// answer; a new connection when a heartbeat goes unanswered, after two minutes of silence, or when there is none.
class ConnectHealthCheck {
public:
    void run();

private:
    void replaceDeadLink();

    int64_t lastAction_ = wallSeconds();
    /// The connection whose dead link has been replaced already, so that it is replaced once.
    int replacedConnection_ = kNoConnection;
};

} // namespace Lorq
