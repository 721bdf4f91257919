#pragma once

// The login cookies, as the pages send them. Any thread may call these.

#include <map>
#include <string>

/// Gives the cookies to every host of the URL's main domain, or to the one host if that is an IP address.
/// On a worker it waits until they are stored, five seconds at most. The GUI thread stores them, and so never waits.
void writeGlobalCookieForMainDomain(const std::string& url, const std::map<std::string, std::string>& cookies);

/// Those of every domain.
void clearGlobalCookies();
