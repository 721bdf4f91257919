#include "updates/update_presenter.h"

#include "agent/node_server_mgr.h"
#include "base/log.h"
#include "updates/resource_update_manager.h"
#include "updates/resource_update_popup.h"
#include "updates/update_progress_dialog.h"
#include "updates/upgrade_form.h"
#include "updates/upgrade_helper.h"
#include "widgets/placement.h"

namespace {

using namespace std::chrono_literals;
using Manager = KVNJSResourceUpdateManager;
using Popup = KVNJSResourceUpdatePopup;

constexpr auto kFirstCheckDelay = 5s;
constexpr auto kSettingsCheckDelay = 10s;
constexpr auto kCheckInterval = 30min;
constexpr auto kDownloadingShown = 2s;

} // namespace

UpdatePresenter::UpdatePresenter(QWidget* mainWindow) : QObject(mainWindow), window_(mainWindow) {
    using Self = UpdatePresenter;
    connect(&checkTimer_, &QTimer::timeout, this, &Self::checkNow);
    connect(KVNUpgradeHelper::instance(), &KVNUpgradeHelper::sigCheckResult, this, &Self::slotUpgradeResult);

    const Manager* manager = Manager::instance();
    connect(manager, &Manager::sigUpdateAvailable, this, &Self::slotJSResourceUpdateAvailable);
    connect(manager, &Manager::sigDownloadStarted, this, &Self::slotJSResourceDownloadStarted);
    connect(manager, &Manager::sigDownloadCompleted, this, &Self::slotJSResourceDownloadCompleted);
    connect(manager, &Manager::sigDownloadFailed, this, &Self::slotJSResourceDownloadFailed);
    connect(manager, &Manager::sigUpdateStarted, this, &Self::slotJSResourceUpdateStarted);
    connect(manager, &Manager::sigUpdateCompleted, this, &Self::slotJSResourceUpdateCompleted);
    connect(manager, &Manager::sigUpdateFailed, this, &Self::slotJSResourceUpdateFailed);
    connect(manager, &Manager::sigNodeServerStopRequested, this, &Self::slotJSResourceNodeServerStopRequested);
    connect(manager, &Manager::sigNodeServerRestartRequested, this, &Self::slotJSResourceNodeServerRestartRequested);
}

UpdatePresenter::~UpdatePresenter() {
    // Unlike the other prompts, it is no child of the window.
    if (progress_)
        progress_->close();
}

void UpdatePresenter::onSplashClosed() {
    QTimer::singleShot(kFirstCheckDelay, this, [this] {
        checkNow();
        Manager::instance()->startPeriodicCheck();
    });
}

void UpdatePresenter::onSettingsOpened() {
    upgradeFormPending_ = false;
    QTimer::singleShot(kSettingsCheckDelay, this, &UpdatePresenter::checkNow);
}

void UpdatePresenter::checkNow() {
    KVNUpgradeHelper::instance()->checkVersion();
    Manager::instance()->checkForUpdates();
    checkTimer_.start(kCheckInterval);
}

void UpdatePresenter::slotUpgradeResult(bool succeed, bool has_new_version) {
    if (succeed && has_new_version && std::exchange(upgradeFormPending_, false))
        showUpgradeFormLater();
}

void UpdatePresenter::showUpgradeFormLater() {
    QTimer::singleShot(0, this, &UpdatePresenter::showUpgradeForm);
}

void UpdatePresenter::showUpgradeForm() {
    const KVNUpgradeHelper* helper = KVNUpgradeHelper::instance();
    auto* form = new KVNUpgradeForm(window_);
    connect(form, &KVNUpgradeForm::sigStartUpgrade, helper, &KVNUpgradeHelper::startUpgrade);
    if (helper->isForced())
        form->setForcedMode();
    form->setVersions(helper->offeredVersion());
    form->move(ui::centeredIn(window_->geometry(), form->size()));
    form->open();
}

void UpdatePresenter::slotJSResourceUpdateAvailable(const QJsonObject& updateInfo) {
    if (!updateInfo["updateAvailable"].toBool())
        return LOG_INFO("[JS Update] No update available");
    dropResourceUpdatePopup();
    popup_ = new Popup(window_);
    popup_->setVersions(updateInfo["currentVersion"].toString("未知"), updateInfo["newVersion"].toString("新版本"));
    popup_->setChangeLog(updateInfo["changeLog"].toString());
    popup_->setState(updateInfo["stagingReady"].toBool() ? Popup::State::Ready : Popup::State::Available);

    connect(popup_, &Popup::sigStartDownload, Manager::instance(), &Manager::startDownload);
    connect(popup_, &Popup::sigStartUpdate, this, [this] {
        dropResourceUpdatePopup();
        Manager::instance()->startUpdateProcess();
    });
    connect(popup_, &Popup::sigBtnClicked, this, [] { LOG_INFO("[JS Update] User dismissed the update popup"); });
    popup_->showAt(window_);
}

void UpdatePresenter::dropResourceUpdatePopup() {
    if (const QPointer<Popup> old = std::exchange(popup_, nullptr))
        old->dismiss();
}

void UpdatePresenter::slotJSResourceDownloadStarted() {
    if (!popup_)
        return;
    popup_->setState(Popup::State::Downloading);
    QTimer::singleShot(kDownloadingShown, this, [this] {
        if (popup_ && popup_->state() == Popup::State::Downloading)
            popup_->hide();
    });
}

void UpdatePresenter::slotJSResourceDownloadCompleted() {
    if (!popup_)
        return;
    popup_->showDownloadError({});
    popup_->setState(Popup::State::Ready);
    popup_->showAt(window_);
}

void UpdatePresenter::slotJSResourceDownloadFailed(const QString& error) {
    if (!popup_)
        return;
    popup_->setState(Popup::State::Available);
    popup_->showDownloadError(error);
    popup_->showAt(window_);
}

void UpdatePresenter::slotJSResourceUpdateStarted() {
    progress_ = new UpdateProgressDialog;
    progress_->move(ui::centeredIn(window_->geometry(), progress_->size()));
    progress_->show();
}

void UpdatePresenter::slotJSResourceUpdateCompleted() {
    if (progress_)
        progress_->succeed();
}

void UpdatePresenter::slotJSResourceUpdateFailed(const QString& error) {
    if (progress_)
        progress_->fail(error);
}

void UpdatePresenter::slotJSResourceNodeServerStopRequested() {
    if (KVNNodeServerMgr::instance()->isStartingOrRunning())
        KVNNodeServerMgr::instance()->stopNodeServer(false);
}

void UpdatePresenter::slotJSResourceNodeServerRestartRequested() {
    KVNNodeServerMgr::instance()->tryStartNodeServer();
}
