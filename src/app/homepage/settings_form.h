#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class SettingsRow;

/// The pop-up with the user's card, the points or the tenant, the version, the agent's work directory, and the ways to
/// a new password, to the administration and out. Its rows are those of the identity for which it was made.
/// It deletes itself when it closes.
class KVNSettingsForm : public QWidget {
    Q_OBJECT

public:
    explicit KVNSettingsForm(QWidget* parent = nullptr);

    void setUpgradeAvailable(bool available);

public slots:
    void slotChooseDir();
    void slotOpenAdminWebPage();

signals:
    void sigCloseEvent();
    void sigLogout();
    void sigChangePwd();
    void sigChooseDir();
    void sigShowUpgradeView();
    void sigOpenAdmin();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildTitleRow();
    QWidget* buildUserCard();
    SettingsRow* buildQuotaRow();
    SettingsRow* buildTenantRow();
    SettingsRow* buildVersionRow();
    SettingsRow* buildWorkPathRow();
    SettingsRow* clickable(SettingsRow* row, void (KVNSettingsForm::*signal)());
    void showWorkPath(const QString& folder);
    /// Of a name that had to be shortened.
    void showFullName(const QObject* field);

    const QString nickname_;
    const QString tenantName_;
    QLabel* closeButton_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    /// Only a personal identity has the first, and only an enterprise one the second.
    QLineEdit* quotaField_ = nullptr;
    QLineEdit* tenantField_ = nullptr;
    SettingsRow* versionRow_ = nullptr;
    QPushButton* upgradeButton_ = nullptr;
    QLineEdit* workPathField_ = nullptr;
};
