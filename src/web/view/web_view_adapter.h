#pragma once

#include "web/view/window_holder.h"

#include <QColor>
#include <QWidget>

/// The browser view that windows hold. They make one with KVNCefView::create, set its size and colour, and call `init`.
class KVNWebViewAdapter : public QWidget, public KVNWindowHolderDelegate {
    Q_OBJECT

public:
    static constexpr QSize kDefaultBrowserSize{1000, 650};
    static constexpr QRgb kOpaqueWhite = 0xFFFFFFFF;

    using QWidget::QWidget;

    // These two count only before `init`.
    void setBrowserSize(const QSize& size) { browserSize_ = size; }
    void setBackgroundColor(QRgb argb) { backgroundColor_ = argb; }
    QSize browserSize() const { return browserSize_; }
    QRgb backgroundColor() const { return backgroundColor_; }

    /// Creates the browser. With an empty URL it stays blank until something is loaded.
    virtual void init(const QString& url = {}) = 0;
    /// A title that is not empty becomes this widget's window title.
    virtual void load(const QString& url, const QString& title = {}) = 0;
    /// As the page's own script would go there, so that a change of the fragment keeps the page.
    virtual void navigate(const QString& url) = 0;
    /// The URL to start with, which is not loaded now.
    virtual void setUrl(const QString& url) = 0;
    /// Both load the URL that the view started with; the second only when there is a browser.
    virtual void loadCurrentUrl() = 0;
    virtual void reloadInitUrl() = 0;
    virtual void reload(bool ignoreCache) = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;

    using QWidget::setFocus;
    virtual void setFocus(bool focus) = 0;
    /// Fits the page to the widget, shortly after the last such call.
    virtual void updateBrowserSize() = 0;
    /// To this page alone, whether it listens or not.
    virtual void executeJSEvent(const std::string& eventId, const std::string& data) = 0;
    /// Lets the frames of this URL's origin use the bridge in this view, besides the platform's own.
    virtual void trustOriginOf(const QString& url) = 0;

    /// Where the main frame is now.
    virtual QString url() const = 0;
    virtual QString title() const = 0;
    virtual QString faviconUrl() const = 0;
    virtual bool canGoForward() const = 0;
    virtual bool isLoading() const = 0;
    /// The key under which the bridge knows the page.
    virtual std::string handlerId() const = 0;

    /// Unless it was set, the URL of the first page that has loaded.
    QString homeUrl() const { return homeUrl_; }
    void setHomeUrl(const QString& url) { homeUrl_ = url; }
    void setTitle(const QString& title) { setWindowTitle(title); }

    bool isActiveWindow() const override { return QWidget::isActiveWindow(); }
    bool isFullScreen() const override { return window()->isFullScreen(); }

signals:
    void sigWebviewCreated();
    /// The browser has closed, or its process has died.
    void sigWebViewDestroyed();
    void sigLoadEnd();
    /// What `canGoBack` and `canGoForward` say may have changed.
    void sigWebViewStatusChanged();
    void sigWebViewTitleChanged(const QString& title);
    void sigOnFocusIn();
    void sigOnFocusOut();
    void sigDevToolOpen(const QString& handlerId, bool isOpen);

    // What the page asks of its window.
    void sigWindowCommand(const QString& command, const QString& param);
    void sigWindowSizeChange(const QSize& size);
    void sigFirstSizeChange();
    void sigWindowClosed();
    void sigWebContentPrepared();
    /// A URL to open that is neither http nor https.
    void sigUrlLocateTo(const QString& url);
    void sigWindowHandleJSCall(const KVNWebJSDataPtr& call);

private:
    QSize browserSize_ = kDefaultBrowserSize;
    QRgb backgroundColor_ = kOpaqueWhite;
    QString homeUrl_;
};

/// Whether a command of sigWindowCommand is the one of that name. Case does not count.
inline bool isWindowCommand(const QString& command, const char* name) {
    return command.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}
