#pragma once

#include "os/replaceable.h"

#include <QString>

namespace os {

/// Whether the server could be reached at all: it is on this machine, or some interface is running with an address.
extern Replaceable<bool(const QString& serverHost)> isOnline;

} // namespace os
