#pragma once

#include <QUrl>
#include <QWidget>

class QMenu;
class QWebEngineView;

namespace engine {

class Page;
class PagePolicy;
struct MenuClick;

/// A widget that shows one web page. The engine must have started.
///
/// An origin here is a scheme, a host and a port. All files share one of those, so the origin of a file: page is the
/// URL of its main frame.
class PageView : public QWidget {
    Q_OBJECT

public:
    explicit PageView(QWidget* parent = nullptr);

    /// It must outlive this view or be replaced; null restores the defaults.
    void setPolicy(PagePolicy* policy);
    /// Runs in every frame ahead of the page's own scripts. It can send an array of texts to `messageReceived`:
    /// dispatchEvent(new CustomEvent('native-message', {detail: texts})). So can the page.
    void addFrameScript(const QString& source);
    void setBackgroundColor(const QColor& color);

    void load(const QUrl& url);
    /// Shows the content, of 2 MB at most, as if it had come from that URL.
    void showContent(const QByteArray& content, const QByteArray& contentType, const QUrl& url);
    void goBack();
    void goForward();
    void reload(bool ignoreCache);
    void download(const QUrl& url);
    /// Makes this view the developer tools of the other one.
    void inspect(PageView& inspected);
    void setPageFocus(bool focused);

    /// While a page is on its way, this may be its URL already.
    QUrl url() const;
    /// Of the document that the main frame holds now.
    QUrl documentOrigin() const;
    /// Of the document that the main frame holds now: a reload, a navigation and a renderer's end each change it.
    int documentNumber() const;
    bool isLoading() const { return loading_; }
    bool canGoBack() const;
    bool canGoForward() const;

    /// In the main frame, whichever document it holds by then.
    void runScript(const QString& script);
    /// In the main frame, unless that has left `documentOrigin` by the time the script gets there.
    void runScriptAtOrigin(QString script);

signals:
    /// The origin is that of the sending frame, which a page cannot forge.
    void messageReceived(const QUrl& origin, const QStringList& message);
    void loadFinished(bool succeeded);
    void urlChanged();
    void titleChanged(const QString& title);
    void iconUrlChanged(const QUrl& url);
    /// The page has asked for a new window, which it never gets. Middle clicks are not reported.
    void popupRequested(const QUrl& url);
    void closeRequested();
    void rendererTerminated(int status);

    void focusChanged(bool focused);
    /// Before the page gets the key.
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);
    /// Before the context menu's paste command runs.
    void aboutToPaste();
    /// The receiver may add items.
    void aboutToShowMenu(QMenu* menu, const engine::MenuClick& click);

private:
    void relaySignals();

    QWebEngineView* const view_;
    Page* const page_;
    bool loading_ = false;
};

} // namespace engine
