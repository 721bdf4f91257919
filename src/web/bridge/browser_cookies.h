#pragma once

// The login cookies, as the pages send them. Any thread may call these.

#include <functional>
#include <map>
#include <memory>
#include <string>

class QSemaphore;

/// Cookies on their way into the browser's store, which the GUI thread fills.
class PendingCookies {
public:
    PendingCookies(std::shared_ptr<QSemaphore> stored, size_t count) : stored_(std::move(stored)), count_(count) {}
    /// On a worker, until they are stored, five seconds at most. On the GUI thread at once, since only it stores them.
    void wait() const;

private:
    std::shared_ptr<QSemaphore> stored_;
    size_t count_;
};

/// Gives the cookies to every host of the URL's main domain, or to the one host if that is an IP address, and
/// returns at once. `stillWanted`, when given, is asked on the GUI thread just before: what it did since the caller
/// decided, such as a sign-out, can still keep them out.
[[nodiscard]] PendingCookies sendGlobalCookiesForMainDomain(const std::string& url,
                                                            const std::map<std::string, std::string>& cookies,
                                                            std::function<bool()> stillWanted = {});

/// As above, and waits.
void writeGlobalCookieForMainDomain(const std::string& url, const std::map<std::string, std::string>& cookies,
                                    std::function<bool()> stillWanted = {});

/// Those of every domain.
void clearGlobalCookies();
