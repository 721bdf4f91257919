#include "net/http/curl_api.h"

#include "base/log.h"

#include <dlfcn.h>

namespace http {
namespace {

constexpr char kLibrary[] = "libcurl.so.4";

template <class Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

bool resolveAll(void* library, CurlApi& api) {
    return resolve(library, "curl_global_init", api.globalInit) && resolve(library, "curl_easy_init", api.easyInit) &&
           resolve(library, "curl_easy_cleanup", api.easyCleanup) &&
           resolve(library, "curl_easy_setopt", api.easySetopt) &&
           resolve(library, "curl_easy_getinfo", api.easyGetinfo) &&
           resolve(library, "curl_easy_perform", api.easyPerform) &&
           resolve(library, "curl_slist_append", api.slistAppend) &&
           resolve(library, "curl_slist_free_all", api.slistFreeAll) && resolve(library, "curl_url", api.url) &&
           resolve(library, "curl_url_cleanup", api.urlCleanup) && resolve(library, "curl_url_set", api.urlSet) &&
           resolve(library, "curl_url_get", api.urlGet) && resolve(library, "curl_free", api.free);
}

const CurlApi* load() {
    // Never closed: handles and the library's own threads may outlive any owner.
    void* const library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    static CurlApi api;
    if (!library || !resolveAll(library, api)) {
        LOG_ERROR("[HTTP] {} cannot be loaded: {}", kLibrary, library ? "a function is missing" : ::dlerror());
        return nullptr;
    }
    if (api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        LOG_ERROR("[HTTP] {} cannot be initialised", kLibrary);
        return nullptr;
    }
    return &api;
}

} // namespace

const CurlApi* curlApi() {
    static const CurlApi* const api = load();
    return api;
}

} // namespace http
