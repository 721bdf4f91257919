#include "web/view/page_trust.h"

#include "base/files.h"
#include "base/global_config.h"
#include "base/strings.h"

namespace {

constexpr int kHttpPort = 80;
constexpr int kHttpsPort = 443;

/// Those of all views, once for each view.
QStringList& furtherOrigins() {
    static QStringList origins;
    return origins;
}

/// In one spelling; empty unless the URL is http(s).
QString webOrigin(const QUrl& url) {
    if (!isHttpUrl(url.toString()) || url.host().isEmpty())
        return {};
    QUrl origin = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    origin.setPort(url.port(url.scheme() == "https" ? kHttpsPort : kHttpPort));
    return origin.toString(QUrl::FullyEncoded);
}

bool isPlatform(const QString& origin) {
    return KVNGlobalConfig::instance()->isTrustedHost(origin.toStdString());
}

} // namespace

PageTrust::~PageTrust() {
    furtherOrigins().removeOne(furtherOrigin_);
}

QString PageTrust::htmlContentFolder() {
    return KVNGlobalConfig::instance()->tempPath() + "cef-html/";
}

void PageTrust::setFurtherOrigin(const QUrl& url) {
    lastVerdict_.reset();
    furtherOrigins().removeOne(furtherOrigin_);
    furtherOrigin_ = webOrigin(url);
    if (!furtherOrigin_.isEmpty())
        furtherOrigins() << furtherOrigin_;
}

bool PageTrust::accepts(const QUrl& origin) const {
    if (origin.isLocalFile())
        return liesInFolder(origin.toLocalFile(), htmlContentFolder());
    const unsigned revision = KVNGlobalConfig::instance()->environmentRevision();
    if (!lastVerdict_ || lastVerdict_->origin != origin || lastVerdict_->environmentRevision != revision)
        lastVerdict_ = Verdict{origin, revision, acceptsWebOrigin(origin)};
    return lastVerdict_->accepted;
}

bool PageTrust::acceptsWebOrigin(const QUrl& origin) const {
    const QString web = webOrigin(origin);
    return !web.isEmpty() && (web == furtherOrigin_ || isPlatform(web));
}

bool PageTrust::someViewMayAccept(const QUrl& origin) {
    const QString web = webOrigin(origin);
    return origin.isLocalFile() || furtherOrigins().contains(web) || isPlatform(web);
}
