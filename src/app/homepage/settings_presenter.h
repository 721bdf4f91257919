#pragma once

#include <QObject>

class KVNBrowserTitlebar;
class KVNSettingsForm;
class UpdatePresenter;

/// Opens the settings, below the title bar's avatar or over the middle of the window, and the dialogs that they lead
/// to.
class SettingsPresenter : public QObject {
public:
    /// It and its windows become children of the bar's window.
    SettingsPresenter(KVNBrowserTitlebar* titleBar, UpdatePresenter* updates);

    /// Below the avatar, for as long as the cursor stays on either.
    void showSettingsPopup();
    void hideSettingsPopup();
    /// Hides the pop-up unless the press was on it or on the avatar.
    void onMousePress(const QPoint& globalPos);
    /// The next one is made anew, with the rows of the identity of then.
    void discardSettingsPopup();

    void openSettingsWindow();

private:
    KVNSettingsForm* makeForm();
    void ensureSettingsPopup();
    void slotLogout();
    void slotChangePwd();
    void showCentered(QWidget* dialog, Qt::WindowModality modality);

    KVNBrowserTitlebar* const titleBar_;
    QWidget* const window_;
    UpdatePresenter* const updates_;
    KVNSettingsForm* popup_ = nullptr;
};
