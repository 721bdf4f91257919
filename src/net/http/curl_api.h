#pragma once

#include <curl/curl.h>

namespace http {

/// The part of libcurl that the exchanges use. libcurl brings some twenty libraries of its own, which cost every start
/// of the program several milliseconds before the login window could even be made, so it is loaded at the first use.
struct CurlApi {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_cleanup) urlCleanup = nullptr;
    decltype(&curl_url_set) urlSet = nullptr;
    decltype(&curl_url_get) urlGet = nullptr;
    decltype(&curl_free) free = nullptr;
};

/// Loaded and initialised once, from any thread; null when the library or one of its functions is missing.
const CurlApi* curlApi();

} // namespace http
