#pragma once

#include "widgets/frameless_window.h"
#include "widgets/topbar.h"

/// The login window: the carousel beside the login pages. It closes when a page has signed in, and deletes itself.
class KVNUniversalLoginForm : public cKVNFrameLessWnd {
    Q_OBJECT

public:
    explicit KVNUniversalLoginForm(QWidget* parent = nullptr);

    /// In a modal box. Does nothing while one is open.
    void showTip(const QString& text);

signals:
    /// At every close.
    void sigFinalUILoginResult(bool login_succeed);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    topbar* makeTopBar(QWidget* parent);
    void slotTopBarType(topbar::BtnType type);
    void showProxySettings();
    void showEnvList();
    static void switchEnv(const QString& key);
    void slotBodyLoginResult(bool success);

    bool loginSucceeded_ = false;
    bool tipShowing_ = false;
};
