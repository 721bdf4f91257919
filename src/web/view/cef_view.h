#pragma once

#include "web/view/web_view_adapter.h"

#include <QTimer>

class KVNCefHandler;
class QLabel;

/// The widget that hosts one browser, which it creates at most once.
class KVNCefView : public KVNWebViewAdapter {
    Q_OBJECT

public:
    static KVNCefView* create(QWidget* parent = nullptr);
    ~KVNCefView() override;

    void init(const QString& url = {}) override;
    void load(const QString& url, const QString& title = {}) override;
    void navigate(const QString& url) override;
    void setUrl(const QString& url) override;
    void loadCurrentUrl() override;
    void reloadInitUrl() override;
    void reload(bool ignoreCache) override;
    void goBack() override;
    void goForward() override;

    using KVNWebViewAdapter::setFocus;
    void setFocus(bool focus) override;
    void updateBrowserSize() override;
    void executeJSEvent(const std::string& eventId, const std::string& data) override;
    void trustOriginOf(const QString& url) override;

    QString url() const override;
    QString title() const override;
    QString faviconUrl() const override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    bool isLoading() const override;
    std::string handlerId() const override;

    void changeWindowSize(int width, int height, bool canResize) override;
    void onMinimizedOrRestoreWindow(bool minimized) override;
    void showAdapter(bool show) override;
    void onWindowClosed() override { emit sigWindowClosed(); }
    void onWebContentPrepared() override { emit sigWebContentPrepared(); }
    void openUrl(const std::string& url) override;
    void handleWindowJSCall(const KVNWebJSDataPtr& call) override { emit sigWindowHandleJSCall(call); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit KVNCefView(QWidget* parent);

    void connectHandler();
    void createBrowser(const QSize& size);
    void delayCheckWebViewSize();
    void onCefBrowserCreated();
    void onFirstSizeChanged();
    void onBrowserLoadEnd();
    void onBrowserDetroyed();
    /// Says so in place of the page.
    void onRendererGaveUp();
    void slotCefNodeFocusChanged(bool editable, const QRect& bounds);

    const std::shared_ptr<KVNCefHandler> handler_;
    QTimer resizeTimer_;
    QString startUrl_;
    QLabel* rendererNotice_ = nullptr;
    bool firstSizePending_ = true;
    bool loaded_ = false;
};
