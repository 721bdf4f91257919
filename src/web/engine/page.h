#pragma once

#include <QWebEnginePage>

class QWebEngineDownloadItem;

namespace engine {

class PageChannel;
class PagePolicy;
class PageView;

/// The page behind a PageView: it puts the engine's questions to the policy.
class Page final : public QWebEnginePage {
    Q_OBJECT

public:
    Page(PageView& owner, QObject* parent);

    PagePolicy& policy() const { return *policy_; }
    void setPolicy(PagePolicy* policy);
    PageChannel& channel() const { return *channel_; }

    /// Downloads are announced by the profile, for all of its pages.
    static void offerDownload(QWebEngineDownloadItem* download);

    void triggerAction(WebAction action, bool checked = false) override;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    bool certificateError(const QWebEngineCertificateError& error) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;

private:
    void decidePermission(const QUrl& origin, Feature feature);

    PageView& owner_;
    PageChannel* const channel_;
    PagePolicy* policy_ = nullptr;
};

} // namespace engine
