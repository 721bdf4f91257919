#pragma once

#include "net/lorq/connect_holder.h"

namespace Lorq {

/// Once a second: heartbeats after a minute of silence, and a new connection after two, or when there is none.
class ConnectHealthCheck {
public:
    void run();

private:
    int64_t lastAction_ = wallSeconds();
};

} // namespace Lorq
