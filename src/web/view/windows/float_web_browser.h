#pragma once

#include "widgets/window_bases.h"

class KVNWebViewAdapter;

/// A bare window for one page, which stays above its owner and closes only when that insists.
class KVNFloatWebBrowser : public KVNForceCloseWidget {
    Q_OBJECT

public:
    KVNFloatWebBrowser(QWidget* owner, const QSize& size, const QString& url);

    KVNWebViewAdapter& view() const { return *view_; }

signals:
    void sigWindowCommand(const QString& command, const QString& param);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    KVNWebViewAdapter* const view_;
};
