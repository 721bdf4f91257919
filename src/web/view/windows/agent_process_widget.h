#pragma once

#include "widgets/frameless_window.h"

class KVNFloatWebBrowser;

/// The floating window that shows the agent at work. This translucent window is only the frame; the page lies over its
/// inside in a second window, which follows it. It deletes itself when it closes.
class KVNAgentProcessWidget : public cKVNFrameLessWnd {
    Q_OBJECT

public:
    /// An empty URL stands for the agent's execution page.
    explicit KVNAgentProcessWidget(QWidget* parent = nullptr, const QString& url = {});
    ~KVNAgentProcessWidget() override;

    /// Near the bottom right corner of the primary screen.
    static QRect defaultGeometry();
    /// Where the window goes when its page has loaded, and when it is restored.
    void setHomePosition(int x, int y) { homePosition_ = {x, y}; }
    void hideAll();
    /// Brings the window to the front with that agent's run, as soon as the page has loaded.
    void notifyAgentChange(const QString& agentId);

    /// Whether the window shows itself shortly after it is made.
    bool autoShow = true;

public slots:
    /// Passes the message on to the page, or keeps it until that has loaded.
    void slotReceivedNewMsg(const QString& msg);
    void slotShouldCloseWindow();
    void slotActivateAgentWindow();
    void slotWebLoadEnd();
    void slotWebCommand(const QString& method);

signals:
    /// Once.
    void sigWindowClosed();

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpFrame();
    void setUpDragStrip();
    void showFirst();
    void expand();
    void place(const QRect& geometry);
    void layOut();
    void keepPageInPlace();
    void deliver(const QString& message);
    void tellPageTheAgent();

    QWidget* const dragStrip_;
    QWidget* const stripButton_;
    KVNFloatWebBrowser* browser_ = nullptr;
    QPoint homePosition_;
    /// Where the page was last sent, and whether it has been sent there again since.
    QRect pageGeometry_;
    bool pageSentBack_ = false;
    QString agentId_;
    QStringList pendingMessages_;
    bool loaded_ = false;
    int pageLoads_ = 0;
    bool closed_ = false;
};
