#pragma once

#include "app/login/page_parts.h"

class KVNInputEdit;
class QCheckBox;
class QPushButton;

/// The form for account and password, with a picture code once the platform has asked for one.
class KVNPwdLoginWidget : public KVNAbstractLoginWidget {
    Q_OBJECT

public:
    explicit KVNPwdLoginWidget(QWidget* parent = nullptr);

    void setSmsLinkVisible(bool visible);
    QString passwordText() const;

    /// The account and the password, or nothing.
    static QStringList loadRememberedCredentials();
    /// Two empty texts forget them.
    static void saveRememberedCredentials(const QString& account, const QString& password);

signals:
    void sigForgetPwdClicked();
    void sigSwitchToSmsLogin();

private:
    void setupUi();
    void restoreCredentials();
    void rememberCredentials();
    void showPictureCode();
    bool needsPictureCode() const;
    void onLoginAnswered(bool succeed, int code, const QString& message) override;

    void slotCheckInput();
    void slotLoginClicked();
    static void slotChangeRememberPwd(int status);

    KVNInputEdit* const account_;
    KVNInputEdit* const password_;
    KVNInputEdit* const pictureCode_;
    /// The field with the gap above it.
    QWidget* const pictureCodeRow_;
    QCheckBox* const remember_;
    QPushButton* const login_;
    QPushButton* const smsLink_;
};

/// The password form below the brand header.
class KVNLoginPwdEntryPage : public KVNAbstractLoginWidget {
    Q_OBJECT

public:
    KVNLoginPwdEntryPage(bool showBack, bool showSmsLink, QWidget* parent = nullptr);

    void updateNavVisibility(bool showBack, bool showSmsLink);

signals:
    void sigSwitchToSmsLogin();
    void sigForgetPassword();

private:
    KVNLoginNavBackWidget* const back_;
    KVNPwdLoginWidget* const form_;
};
