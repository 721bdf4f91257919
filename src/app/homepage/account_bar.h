#pragma once

#include <QObject>

class KVNBrowserTitlebar;
class KVNIdentitySwitchPopup;
class KVNMessageBoxPopup;
class MainWindowV2;
class QuotaPresenter;
class SettingsPresenter;
class UpdatePresenter;

/// The account's side of the main window's title bar: the user guide, the points, the message box, the avatar and the
/// identity. It keeps them current, and opens their pop-ups as the cursor comes and clicks.
class AccountBar : public QObject {
    Q_OBJECT

public:
    /// It becomes the window's child.
    AccountBar(MainWindowV2* window, KVNBrowserTitlebar* titleBar, UpdatePresenter* updates);

    /// After a sign-in, and after a switch of identity.
    void refresh();
    /// The guide's button stays hidden until the platform says that a step is left.
    void requestUserGuideConfig();
    void slotWebViewFocusIn();

    QuotaPresenter* quota() const { return quota_; }
    SettingsPresenter* settings() const { return settings_; }

protected:
    /// Sees the events of the whole application, and takes none.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onHover(const QObject* watched, const QEvent* event);
    void showMessageBoxPopup();
    void closeMessageBoxPopup();

    void refreshAvatar();
    void showIdentityPopup();
    void switchOrgType(int type);
    void slotUserTypeChanged(bool succeed, int user_type, const QString& req_seq_id, const QString& err_msg);

    MainWindowV2* const window_;
    KVNBrowserTitlebar* const titleBar_;
    QuotaPresenter* const quota_;
    SettingsPresenter* const settings_;
    KVNIdentitySwitchPopup* identityPopup_ = nullptr;
    KVNMessageBoxPopup* messageBoxPopup_ = nullptr;
};
