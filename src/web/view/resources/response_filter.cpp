#include "web/view/resources/response_filter.h"

#include "base/global_config.h"
#include "base/login_context.h"

namespace {

constexpr size_t kMaxBodySize = 2048;

} // namespace

void KVNCefResponseFilter::Filter(const QString& url, const std::string& body) {
    if (body.size() <= kMaxBodySize && KVNGlobalConfig::instance()->containsBaseUrl(url) &&
        !url.endsWith("manifest.json", Qt::CaseInsensitive))
        LoginContext::current().onRequestFailed(body, url);
}
