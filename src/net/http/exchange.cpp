#include "net/http/exchange.h"

#include "base/files.h"
#include "base/global_config.h"
#include "base/strings.h"
#include "net/http/curl_api.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QIODevice>

#include <memory>

namespace http {
namespace {

static_assert(kNotStarted == CURLE_FAILED_INIT);

constexpr int kMaxRedirects = 30;
/// Far above libcurl's defaults, with which a fast transfer spends its time in system calls.
constexpr long kBufferBytes = 512 * 1024;

template <class Type>
using Owned = std::unique_ptr<Type, void (*)(Type*)>;

/// Without the library, an exchange does not start.
CURL* newHandle() {
    const CurlApi* const curl = curlApi();
    return curl ? curl->easyInit() : nullptr;
}

/// By libcurl's own parser, so that it is the host that will really be contacted.
std::string partOf(const std::string& url, CURLUPart part) {
    const CurlApi* const curl = curlApi();
    if (!curl)
        return {};
    const Owned<CURLU> parsed(curl->url(), curl->urlCleanup);
    char* text = nullptr;
    if (!parsed || curl->urlSet(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME) != CURLUE_OK ||
        curl->urlGet(parsed.get(), part, &text, 0) != CURLUE_OK)
        return {};
    return toLowerString(std::unique_ptr<char, void (*)(void*)>(text, curl->free).get());
}

bool keepsCredentials(const std::string& from, const std::string& to) {
    const std::string host = partOf(from, CURLUPART_HOST);
    const bool downgrade = partOf(from, CURLUPART_SCHEME) == "https" && partOf(to, CURLUPART_SCHEME) != "https";
    return !host.empty() && host == partOf(to, CURLUPART_HOST) && !downgrade;
}

bool isSecure(const std::string& url) {
    const QString host = toQString(partOf(url, CURLUPART_HOST)).remove('[').remove(']');
    return partOf(url, CURLUPART_SCHEME) == "https" || host == "localhost" || QHostAddress(host).isLoopback();
}

void dropCredentials(Exchange& exchange) {
    exchange.to.cookies.clear();
    exchange.to.csrfToken.clear();
    std::erase_if(exchange.headers, [](const auto& header) {
        const std::string name = toLowerString(header.first);
        return name == "cookie" || name == "csrf-token" || name == "authorization";
    });
}

void redirect(Exchange& exchange, int status, const std::string& location) {
    if (!keepsCredentials(exchange.to.url, location))
        dropCredentials(exchange);
    exchange.to.url = location;
    // Only these two ask for the POST to be repeated.
    if (status != 307 && status != 308)
        exchange.body.reset();
}

std::string cookieText(const Fields& cookies) {
    std::string text;
    for (const auto& [name, value] : cookies) {
        const bool quoted = value.starts_with('"') && value.ends_with('"');
        text += urlPercentEncode(name) + '=' + (quoted ? value : urlPercentEncode(value)) + "; ";
    }
    return text;
}

/// One request and its answer, on a handle of its own.
class Hop {
public:
    Hop(const Exchange& exchange, const QDeadlineTimer& deadline) : exchange_(exchange), deadline_(deadline) {}

    CURLcode perform() {
        if (!handle_)
            return CURLE_FAILED_INIT;
        // libcurl would stop at the NUL, and so reach another host than the one that was judged fit for the cookies.
        if (exchange_.to.url.find('\0') != std::string::npos)
            return CURLE_URL_MALFORMAT;
        if (exchange_.secureOnly && !isSecure(exchange_.to.url))
            return CURLE_UNSUPPORTED_PROTOCOL;
        setAddress();
        setHeaders();
        setBody();
        setProxy();
        setTrust();
        setCallbacks();
        return curlApi()->easyPerform(handle_.get());
    }

    int status() const { return static_cast<int>(info<long>(CURLINFO_RESPONSE_CODE)); }

    /// Empty unless the answer is a redirect that is to be followed.
    std::string nextUrl() const {
        const char* url = redirecting_ ? info<const char*>(CURLINFO_REDIRECT_URL) : nullptr;
        return url ? url : "";
    }

private:
    template <class Value>
    void set(CURLoption option, Value value) {
        curlApi()->easySetopt(handle_.get(), option, value);
    }

    template <class Value>
    Value info(CURLINFO what) const {
        Value value{};
        if (handle_)
            curlApi()->easyGetinfo(handle_.get(), what, &value);
        return value;
    }

    void setAddress() {
        set(CURLOPT_URL, exchange_.to.url.c_str());
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_CONNECTTIMEOUT, long{exchange_.connectSeconds});
        // Zero would mean no limit.
        set(CURLOPT_TIMEOUT_MS, std::max<long>(deadline_.remainingTime(), 1));
    }

    void addHeader(const std::string& name, const std::string& value) {
        headers_.reset(curlApi()->slistAppend(headers_.release(), (name + ':' + value).c_str()));
    }

    void setHeaders() {
        for (const auto& [name, value] : exchange_.headers)
            addHeader(name, value);
        if (!exchange_.to.csrfToken.empty())
            addHeader("Csrf-Token", exchange_.to.csrfToken);
        set(CURLOPT_HTTPHEADER, headers_.get());
        set(CURLOPT_USERAGENT, exchange_.userAgent.c_str());
        if (!exchange_.to.cookies.empty())
            set(CURLOPT_COOKIE, cookieText(exchange_.to.cookies).c_str());
    }

    void setBody() {
        if (exchange_.source) {
            unsent_ = exchange_.sourceSize;
            set(CURLOPT_POST, 1L);
            set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{unsent_});
            set(CURLOPT_UPLOAD_BUFFERSIZE, kBufferBytes);
        } else if (exchange_.body) {
            set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{std::ssize(*exchange_.body)});
            set(CURLOPT_POSTFIELDS, exchange_.body->empty() ? "" : exchange_.body->data());
        }
    }

    void setProxy() {
        const Proxy& proxy = exchange_.proxy;
        // Also when empty, or libcurl would look for a proxy in the environment.
        set(CURLOPT_PROXY, proxy.host.c_str());
        set(CURLOPT_PROXYPORT, long{proxy.port});
        set(CURLOPT_PROXYTYPE, long{proxy.socks5 ? CURLPROXY_SOCKS5 : CURLPROXY_HTTP});
        if (!proxy.obeysExceptions)
            set(CURLOPT_NOPROXY, "");
        if (!proxy.user.empty()) {
            set(CURLOPT_PROXYUSERNAME, proxy.user.c_str());
            set(CURLOPT_PROXYPASSWORD, proxy.password.c_str());
        }
    }

    void setTrust() {
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        // This replaces only the bundle: libcurl still finds the system's authorities in their folder.
        if (const QString& caFile = KVNGlobalConfig::instance()->app().caFile; fileExists(caFile))
            set(CURLOPT_CAINFO, caFile.toUtf8().constData());
    }

    void setCallbacks() {
        set(CURLOPT_BUFFERSIZE, kBufferBytes);
        set(CURLOPT_HEADERFUNCTION, &Hop::forward<&Hop::takeHeader>);
        set(CURLOPT_WRITEFUNCTION, &Hop::forward<&Hop::takeBody>);
        set(CURLOPT_READFUNCTION, &Hop::forward<&Hop::giveBody>);
        set(CURLOPT_XFERINFOFUNCTION, &Hop::progress);
        set(CURLOPT_NOPROGRESS, exchange_.onProgress ? 0L : 1L);
        for (const CURLoption data : {CURLOPT_HEADERDATA, CURLOPT_WRITEDATA, CURLOPT_READDATA, CURLOPT_XFERINFODATA})
            set(data, this);
    }

    template <auto member>
    static size_t forward(char* bytes, size_t size, size_t count, void* hop) {
        return (static_cast<Hop*>(hop)->*member)(bytes, size * count);
    }

    size_t takeHeader(const char* bytes, size_t size) {
        const std::string_view line(bytes, size);
        if (exchange_.followRedirects && status() / 100 == 3 && toLowerString(line).starts_with("location:"))
            redirecting_ = true;
        if (exchange_.onHeader)
            exchange_.onHeader(line);
        return size;
    }

    size_t takeBody(const char* bytes, size_t size) {
        return redirecting_ || !exchange_.onBody || exchange_.onBody({bytes, size}) ? size : 0;
    }

    size_t giveBody(char* bytes, size_t room) {
        if (unsent_ == 0)
            return 0;
        const qint64 size = exchange_.source->read(bytes, std::min<qint64>(static_cast<qint64>(room), unsent_));
        // A file that has shrunk would leave the server waiting for the rest.
        if (size <= 0)
            return CURL_READFUNC_ABORT;
        unsent_ -= size;
        return static_cast<size_t>(size);
    }

    static int progress(void* self, curl_off_t toReceive, curl_off_t received, curl_off_t, curl_off_t sent) {
        const Hop& hop = *static_cast<Hop*>(self);
        const Exchange& exchange = hop.exchange_;
        const bool goOn = hop.redirecting_  ? exchange.onProgress(0, 0)
                          : exchange.source ? exchange.onProgress(exchange.sourceSize, sent)
                                            : exchange.onProgress(toReceive, received);
        return goOn ? 0 : -1;
    }

    const Exchange& exchange_;
    const QDeadlineTimer& deadline_;
    Owned<curl_slist> headers_{nullptr, [](curl_slist* list) { curlApi()->slistFreeAll(list); }};
    Owned<CURL> handle_{newHandle(), [](CURL* handle) { curlApi()->easyCleanup(handle); }};
    int64_t unsent_ = 0;
    bool redirecting_ = false;
};

} // namespace

// Redirects are followed here, since libcurl would take our cookies and headers along to any host.
Outcome perform(Exchange exchange) {
    const QDeadlineTimer deadline(std::chrono::seconds(exchange.totalSeconds));
    for (int redirects = 0;; ++redirects) {
        Hop hop(exchange, deadline);
        const CURLcode result = hop.perform();
        const std::string next = result == CURLE_OK ? hop.nextUrl() : std::string();
        if (next.empty() || redirects == kMaxRedirects)
            return {next.empty() ? result : CURLE_TOO_MANY_REDIRECTS, hop.status(), std::move(exchange.to)};
        redirect(exchange, hop.status(), next);
    }
}

} // namespace http
