#include "os/system_proxy.h"

#include <QUrl>

namespace os {
namespace {

constexpr int kDefaultPort = 80;
constexpr const char* kVariables[] = {"https_proxy", "HTTPS_PROXY", "http_proxy",
                                      "HTTP_PROXY",  "all_proxy",   "ALL_PROXY"};

} // namespace

std::optional<ProxyAddress> systemProxy() {
    for (const char* variable : kVariables) {
        const QString value = qEnvironmentVariable(variable).trimmed();
        const QUrl url(value.contains("://") ? value : "http://" + value);
        if (url.isValid() && url.scheme() == "http" && !url.host().isEmpty())
            return ProxyAddress{url.host().toStdString(), std::to_string(url.port(kDefaultPort))};
    }
    return std::nullopt;
}

} // namespace os
