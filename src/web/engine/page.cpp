#include "web/engine/page.h"

#include "web/engine/certificates.h"
#include "web/engine/engine.h"
#include "web/engine/page_channel.h"
#include "web/engine/page_policy.h"
#include "web/engine/page_view.h"
#include "web/engine/profile.h"

#include <QAuthenticator>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadItem>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace engine {
namespace {

/// A page may open a blank window and send it somewhere only after a request of its own.
constexpr std::chrono::seconds kBlankPopupLifetime{30};

/// The engine would hand any other URL to the desktop.
bool isLoadable(const QUrl& url) {
    static const QStringList kSchemes{"http",     "https",           "file", "data", "blob", "about", "filesystem",
                                      "devtools", "chrome-extension"};
    return kSchemes.contains(url.scheme()) || profile()->urlSchemeHandler(url.scheme().toLatin1());
}

class Interceptor final : public QWebEngineUrlRequestInterceptor {
public:
    explicit Interceptor(Page& page) : QWebEngineUrlRequestInterceptor(&page), page_(page) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const bool isMainDocument = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
        const Routing routing =
            page_.policy().route({info.requestUrl(), info.initiator(), info.requestMethod(), isMainDocument});
        if (routing.blocked)
            info.block(true);
        else if (!routing.redirect.isEmpty() && survivesRedirect(info))
            info.redirect(routing.redirect);
    }

private:
    /// Redirecting the request of a file without remote access crashes the whole process.
    bool survivesRedirect(const QWebEngineUrlRequestInfo& info) const {
        const bool fromFile = info.initiator().isLocalFile() || info.firstPartyUrl().isLocalFile();
        return !fromFile || page_.settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls);
    }

    Page& page_;
};

/// The engine asks for a window before it tells the URL. This stands in for the window until the URL is known.
class PopupCatcher final : public QWebEnginePage {
public:
    explicit PopupCatcher(PageView& opener) : QWebEnginePage(engine::profile(), &opener), opener_(opener) {
        QTimer::singleShot(kBlankPopupLifetime, this, &QObject::deleteLater);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (url.scheme() != "about") {
            deleteLater();
            emit opener_.popupRequested(url);
        }
        return false;
    }

private:
    PageView& opener_;
};

} // namespace

Page::Page(PageView& owner, QObject* parent)
    : QWebEnginePage(engine::profile(), parent), owner_(owner), channel_(new PageChannel(*this)) {
    setPolicy(nullptr);
    setUrlRequestInterceptor(new Interceptor(*this));
    connect(this, &Page::featurePermissionRequested, this, &Page::decidePermission);
    // An empty authenticator cancels the request.
    connect(this, &Page::authenticationRequired, this, [](const QUrl&, QAuthenticator* answer) { *answer = {}; });
    connect(this, &Page::proxyAuthenticationRequired, this, [this](const QUrl&, QAuthenticator* answer) {
        *answer = {};
        policy_->answerProxyChallenge(*answer);
    });
}

void Page::setPolicy(PagePolicy* policy) {
    static PagePolicy defaults;
    policy_ = policy ? policy : &defaults;
}

void Page::offerDownload(QWebEngineDownloadItem* download) {
    const auto* page = qobject_cast<Page*>(download->page());
    if (!page)
        return;
    // The choice may run an event loop.
    const QPointer<QWebEngineDownloadItem> pending = download;
    const QFileInfo target(page->policy().chooseDownloadPath(download->suggestedFileName()));
    if (!pending || target.fileName().isEmpty())
        return;
    download->setDownloadDirectory(target.path());
    download->setDownloadFileName(target.fileName());
    download->accept();
}

void Page::triggerAction(WebAction action, bool checked) {
    if (action == Paste)
        emit owner_.aboutToPaste();
    QWebEnginePage::triggerAction(action, checked);
}

bool Page::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (!policy_->allowsNavigation({url, isMainFrame, type == NavigationTypeLinkClicked}) || !isLoadable(url))
        return false;
    if (isMainFrame && url.isLocalFile())
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, policy_->allowsRemoteAccess(url));
    return true;
}

QWebEnginePage* Page::createWindow(WebWindowType type) {
    return type == WebBrowserBackgroundTab ? nullptr : new PopupCatcher(owner_);
}

bool Page::certificateError(const QWebEngineCertificateError& error) {
    if (error.error() == QWebEngineCertificateError::CertificateAuthorityInvalid &&
        isVouchedFor(error.certificateChain(), error.url().host(QUrl::FullyEncoded), engine::settings().caFile))
        return true;
    writeErrorLog(QString("refused the certificate of %1: %2").arg(error.url().host(), error.errorDescription()));
    return false;
}

void Page::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                    const QString& source) {
    if (level == ErrorMessageLevel)
        writeErrorLog(QString("%1 (%2:%3)").arg(message, source, QString::number(line)));
}

void Page::decidePermission(const QUrl& origin, Feature feature) {
    const bool isMedia =
        feature == MediaAudioCapture || feature == MediaVideoCapture || feature == MediaAudioVideoCapture;
    const bool granted = isMedia && policy_->allowsCameraAndMicrophone(origin);
    setFeaturePermission(origin, feature, granted ? PermissionGrantedByUser : PermissionDeniedByUser);
}

} // namespace engine
