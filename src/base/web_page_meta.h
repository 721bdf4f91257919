#pragma once

#include <string>

/// Reads a link card's title, icon address and description, in UTF-8, from a downloaded page in UTF-8, GBK or
/// GB18030. What the page lacks comes back empty, the icon as the site's "/favicon.ico". Always returns true.
bool parseWebPageMeta(const std::string& html, const std::string& pageUrl, std::string& title, std::string& iconUrl,
                      std::string& description);
