#pragma once

#include <QDialog>

class KVNErrorTips;
class QLineEdit;
class XCheckButton;

/// The proxy settings of the login window. A proxy is stored only once it has passed a test, and giving up one that
/// was in use restarts the program. It deletes itself when it closes.
class LoginSettingDialog : public QDialog {
    Q_OBJECT

public:
    explicit LoginSettingDialog(QWidget* parent = nullptr);

private:
    void setupUi();
    void applyProxyState(bool on);
    void updateConfirmButton();
    void slotConfigProxy();
    void onCloseIconClicked();

    XCheckButton* const switch_;
    QLineEdit* const host_;
    QLineEdit* const port_;
    QLineEdit* const account_;
    QLineEdit* const password_;
    QPushButton* const confirm_;
    KVNErrorTips* tips_ = nullptr;
    const bool proxyWasActive_;
    /// Whether the stored proxy stays when the user leaves by the close icon.
    bool proxyApplied_ = proxyWasActive_;
};
