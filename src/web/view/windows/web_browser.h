#pragma once

#include "web/view/web_view_adapter.h"
#include "widgets/frameless_window.h"
#include "widgets/widget_assistant.h"

class KVNBrowserTitlebar;

/// A window of its own for one page, below a title bar with back, forward and refresh. It deletes itself when it
/// closes.
class KVNWebBrowser : public cKVNFrameLessWnd, public KVNQWidgetAssistant {
    Q_OBJECT

public:
    static constexpr QSize kUsualSize{1280, 800};

    /// A width or height below 1 is that of 800 x 600.
    KVNWebBrowser(QWidget* parent, int width, int height, QRgb backgroundColor = KVNWebViewAdapter::kOpaqueWhite);

    /// In a new window, in front and on the screen under the cursor. A width or height below 1 is the usual one.
    static KVNWebBrowser* openUrl(const QString& url, int width, int height, const QString& title);

    void loadUrl(const QString& url);
    QString currentUrl() const { return view_->url(); }
    KVNWebViewAdapter& view() const { return *view_; }
    /// Unless it is empty, it stands in place of the page's own.
    void setTitle(const QString& title);
    void setNavigationHidden(bool hidden);

    /// Closing then only hides the window, which `closeWindow` still closes for good.
    bool hideOnClose = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpTitleBar();
    void setUpView(QRgb backgroundColor);
    void onButtonClicked(const QObject* button);
    void showTitle(const QString& title);
    void slotWebviewStatusChanged();
    void slotWebviewTitleChanged(const QString& title);
    void slotWebCommand(const QString& method);

    KVNBrowserTitlebar* const titleBar_;
    KVNWebViewAdapter* const view_;
    QString fixedTitle_;
};
