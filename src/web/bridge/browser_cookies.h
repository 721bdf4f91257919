#pragma once

// The login cookies, as the pages send them. Any thread may call these.

#include <functional>
#include <map>
#include <string>

/// Gives the cookies to every host of the URL's main domain, or to the one host if that is an IP address.
/// On a worker it waits until they are stored, five seconds at most. The GUI thread stores them, and so never waits.
/// `stillWanted`, when given, is asked there just before: what the GUI thread did since the caller decided, such as a
/// sign-out, can still keep them out.
void writeGlobalCookieForMainDomain(const std::string& url, const std::map<std::string, std::string>& cookies,
                                    std::function<bool()> stillWanted = {});

/// Those of every domain.
void clearGlobalCookies();
