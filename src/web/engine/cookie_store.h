#pragma once

// The cookies that all pages share. Without a running engine there is nothing to change.

#include <QList>

#include <functional>

class QNetworkCookie;
class QUrl;

namespace engine {

/// Stores them as if `origin` had sent them, and calls `done` when each has been stored or refused.
void storeCookies(const QUrl& origin, const QList<QNetworkCookie>& cookies, std::function<void()> done);
void deleteAllCookies();

} // namespace engine
