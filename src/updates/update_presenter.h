#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class KVNJSResourceUpdatePopup;
class UpdateProgressDialog;

/// The main window's side of the updates. It decides when the two checks run, shows their prompts over the window,
/// and stops and restarts the agent around a switch of packages.
class UpdatePresenter : public QObject {
public:
    /// It becomes the window's child.
    explicit UpdatePresenter(QWidget* mainWindow);
    ~UpdatePresenter() override;

    /// Checks five seconds from now, and every half hour after that.
    void onSplashClosed();
    /// Checks ten seconds from now. From then on the settings tell of a new installer, and no form opens by itself.
    void onSettingsOpened();
    /// Checks for an installer and for a package, and starts the half hour afresh.
    void checkNow();

    /// Offers the installer that was found last, on the next turn of the event loop.
    void showUpgradeFormLater();

private:
    void slotUpgradeResult(bool succeed, bool has_new_version);
    void showUpgradeForm();

    void slotJSResourceUpdateAvailable(const QJsonObject& updateInfo);
    void dropResourceUpdatePopup();
    void slotJSResourceDownloadStarted();
    void slotJSResourceDownloadCompleted();
    void slotJSResourceDownloadFailed(const QString& error);
    void slotJSResourceUpdateStarted();
    void slotJSResourceUpdateCompleted();
    void slotJSResourceUpdateFailed(const QString& error);
    void slotJSResourceNodeServerStopRequested();
    void slotJSResourceNodeServerRestartRequested();

    QWidget* const window_;
    QTimer checkTimer_;
    bool upgradeFormPending_ = true;
    QPointer<KVNJSResourceUpdatePopup> popup_;
    QPointer<UpdateProgressDialog> progress_;
};
