#pragma once

#include "net/http/exchange.h"

#include <QString>

#include <functional>

namespace KVNPlatform {
class ZRHttpRequest;
}

namespace transfer {

/// The login cookies if the address is one of the platform's, else none. For addresses that come from a page or a
/// message; a relative one lies below the platform's.
http::Fields cookiesFor(const std::string& url);

/// A hidden name in the target's folder that nothing else has.
QString stagingPathBeside(const QString& target);

/// Runs the step that puts the finished file in place, or refuses to. False when it did not run, or has failed.
using PlaceFile = std::function<bool(const std::function<bool()>& replace)>;

/// Downloads to `staging`, which lies on the target's file system, and then replaces the target in one step, through
/// `place` when it is given. A failure leaves the target as it was, and nothing else.
[[nodiscard]] bool downloadStaged(KVNPlatform::ZRHttpRequest& request, const http::Destination& from,
                                  const QString& staging, const QString& target, const PlaceFile& place = {});

/// Removes whatever a download to that staging path has written.
void discardStaged(const QString& staging);

} // namespace transfer
