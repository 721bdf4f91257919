#pragma once

#include <string>

class QString;

/// Watches the responses to the pages' API requests for the one that says that the login has expired.
/// The script ":/web/response_watch.js" supplies them.
class KVNCefResponseFilter {
public:
    /// Passes a short response of the platform's on to the login.
    static void Filter(const QString& url, const std::string& body);
};
