#pragma once

#include "web/view/window_holder.h"

#include <QWidget>

class KVNCefHandler;

/// The window of one page's developer tools. It deletes itself when it is closed.
class KVNCefDevToolView : public QWidget, private KVNWindowHolderDelegate {
    Q_OBJECT

public:
    KVNCefDevToolView();
    ~KVNCefDevToolView() override;

    KVNCefHandler& handler() const { return *handler_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void changeWindowSize(int width, int height, bool) override { resize(width, height); }
    void onAppExit() override { close(); }

    const std::shared_ptr<KVNCefHandler> handler_;
};
