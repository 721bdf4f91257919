#include "web/engine/engine.h"

#include "os/allocator.h"
#include "web/engine/page.h"
#include "web/engine/profile.h"
#include "web/engine/resource_request.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkProxy>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace engine {
namespace {

constexpr char kSwitchesVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";

constexpr std::pair<QWebEngineSettings::WebAttribute, bool> kAttributes[] = {
    {QWebEngineSettings::LocalContentCanAccessFileUrls, false},
    // Only to write to it.
    {QWebEngineSettings::JavascriptCanAccessClipboard, true},
    // The PDF viewer counts as one.
    {QWebEngineSettings::PluginsEnabled, true},
};

struct State {
    QByteArray localScheme;
    Settings settings;
    QWebEngineProfile* profile = nullptr;
};

State& state() {
    static State* const instance = new State;
    return *instance;
}

class JobRequest final : public ResourceRequest {
public:
    explicit JobRequest(QWebEngineUrlRequestJob* job)
        : ResourceRequest(job->requestUrl(), job->initiator(), job), job_(job) {}

    void reply(const QByteArray& contentType, std::unique_ptr<QIODevice> body) override {
        // The engine reads the device on a thread of its own for as long as the job lives.
        connect(job_, &QObject::destroyed, body.get(), &QObject::deleteLater);
        job_->reply(contentType, body.release());
    }

    void fail() override { job_->fail(QWebEngineUrlRequestJob::UrlNotFound); }

private:
    QWebEngineUrlRequestJob* const job_;
};

class SchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override { settings().serveLocalScheme(*new JobRequest(job)); }
};

/// Chromium reads its switches, and starts the process that its renderers are forked from, when the first profile is
/// made: its switches and our allocator's settings must be in the environment then. Programs that we start later (the
/// agent, the tools, what opens a link or a file) must inherit neither.
QWebEngineProfile* createProfile(const QStringList& switches) {
    const QByteArray given = qgetenv(kSwitchesVariable);
    qputenv(kSwitchesVariable, (given + ' ' + switches.join(' ').toUtf8()).trimmed());
    const os::ChildAllocatorSettings allocator;
    auto* profile = new QWebEngineProfile("pages");
    qputenv(kSwitchesVariable, given);
    return profile;
}

void applySettings(QWebEngineProfile& profile, const Settings& settings) {
    profile.setCachePath(settings.cacheFolder);
    profile.setPersistentStoragePath(settings.cacheFolder);
    // Every start begins without cookies, so the login cookies have no reason to be on disk.
    profile.setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile.setHttpUserAgent(settings.userAgent);
    profile.setHttpAcceptLanguage(settings.acceptLanguages);
    for (const auto& [attribute, on] : kAttributes)
        profile.settings()->setAttribute(attribute, on);
    // Otherwise the page's policy would never hear of them. The page itself refuses them all.
    profile.settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
}

} // namespace

void prepare(const QByteArray& localScheme) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QWebEngineUrlScheme scheme(localScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                    QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(scheme);
    state().localScheme = localScheme;
}

bool configure(Settings settings) {
    State& engine = state();
    if (engine.localScheme.isEmpty() || !QDir().mkpath(settings.cacheFolder))
        return false;
    engine.settings = std::move(settings);
    return true;
}

bool start() {
    State& engine = state();
    engine.profile = createProfile(engine.settings.switches);
    applySettings(*engine.profile, engine.settings);
    QObject::connect(engine.profile, &QWebEngineProfile::downloadRequested, engine.profile, &Page::offerDownload);
    engine.profile->installUrlSchemeHandler(engine.localScheme, new SchemeHandler(engine.profile));
    return engine.profile->urlSchemeHandler(engine.localScheme) != nullptr;
}

void useProxy(const QNetworkProxy& proxy) {
    QNetworkProxy::setApplicationProxy(proxy);
}

void useSystemProxy() {
    if (QNetworkProxyFactory::usesSystemConfiguration())
        return;
    QNetworkProxy::setApplicationProxy(QNetworkProxy());
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

QWebEngineProfile* profile() {
    return state().profile;
}

const Settings& settings() {
    return state().settings;
}

void writeErrorLog(const QString& line) {
    QFile log(settings().logFile);
    if (log.open(QIODevice::Append))
        log.write(QString("[%1] %2\n").arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), line).toUtf8());
}

} // namespace engine
