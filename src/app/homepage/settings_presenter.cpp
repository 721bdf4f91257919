#include "app/homepage/settings_presenter.h"

#include "app/homepage/hover_watch.h"
#include "app/homepage/settings_form.h"
#include "app/login/login_manager.h"
#include "app/login/logout_form.h"
#include "app/login/password_dialogs.h"
#include "base/global_config.h"
#include "updates/update_presenter.h"
#include "updates/upgrade_helper.h"
#include "widgets/browser_titlebar.h"
#include "widgets/placement.h"

namespace {

constexpr int kLeftmost = 8;
constexpr int kGapBelowAvatar = 16;

} // namespace

SettingsPresenter::SettingsPresenter(KVNBrowserTitlebar* titleBar, UpdatePresenter* updates)
    : QObject(titleBar->window()), titleBar_(titleBar), window_(titleBar->window()), updates_(updates) {}

KVNSettingsForm* SettingsPresenter::makeForm() {
    auto* form = new KVNSettingsForm(window_);
    connect(KVNUpgradeHelper::instance(), &KVNUpgradeHelper::sigCheckResult, form,
            [form](bool succeed, bool hasNewVersion) {
                if (succeed && hasNewVersion)
                    form->setUpgradeAvailable(true);
            });
    connect(form, &KVNSettingsForm::sigShowUpgradeView, updates_, &UpdatePresenter::showUpgradeFormLater);
    connect(form, &KVNSettingsForm::sigLogout, this, &SettingsPresenter::slotLogout);
    // Queued: the dialog may run an event loop, which must not start inside a press on the form that it closes.
    connect(form, &KVNSettingsForm::sigChangePwd, this, &SettingsPresenter::slotChangePwd, Qt::QueuedConnection);
    return form;
}

void SettingsPresenter::ensureSettingsPopup() {
    if (popup_)
        return;
    popup_ = makeForm();
    popup_->setAttribute(Qt::WA_DeleteOnClose, false);
    new HoverWatch(popup_, titleBar_->avatarArea());
}

void SettingsPresenter::showSettingsPopup() {
    ensureSettingsPopup();
    if (!popup_->isVisible())
        updates_->checkNow();
    const QWidget* avatar = titleBar_->avatarArea();
    popup_->move(std::max(kLeftmost, window_->x() + window_->width() - popup_->width()),
                 avatar->mapToGlobal({0, avatar->height()}).y() + kGapBelowAvatar);
    popup_->show();
    popup_->raise();
}

void SettingsPresenter::hideSettingsPopup() {
    if (popup_)
        popup_->hide();
}

void SettingsPresenter::onMousePress(const QPoint& globalPos) {
    if (!covers(popup_, globalPos) && !covers(titleBar_->avatarArea(), globalPos))
        hideSettingsPopup();
}

void SettingsPresenter::discardSettingsPopup() {
    hideSettingsPopup();
    if (popup_)
        std::exchange(popup_, nullptr)->deleteLater();
}

void SettingsPresenter::openSettingsWindow() {
    updates_->onSettingsOpened();
    showCentered(makeForm(), Qt::WindowModal);
}

void SettingsPresenter::slotLogout() {
    showCentered(new LogOutForm(window_), Qt::ApplicationModal);
}

void SettingsPresenter::slotChangePwd() {
    if (KVNGlobalConfig::instance()->supportSmsm())
        KVNForgetPwdDialog::showModal(window_, LoginManager::instance()->getMobile(), true);
    else
        showCentered(new KVNChangePwdDialog(window_), Qt::WindowModal);
}

void SettingsPresenter::showCentered(QWidget* dialog, Qt::WindowModality modality) {
    dialog->setWindowModality(modality);
    dialog->move(ui::centeredIn(window_->geometry(), dialog->size()));
    dialog->show();
}
