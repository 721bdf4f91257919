#pragma once

// The two pages on which a user who cannot sign in resets the password.

#include "app/login/countdown.h"
#include "app/login/page_parts.h"

class KVNInputEdit;
class KVNSixDigitCodeInput;
class QPushButton;

/// Takes the account's phone number, and has a code sent to it.
class KVNLoginForgetPhonePage : public KVNAbstractLoginWidget {
    Q_OBJECT

public:
    explicit KVNLoginForgetPhonePage(QWidget* parent = nullptr);

signals:
    void sigBackToPwd();
    void sigProceedToReset(QString phone);

private:
    void slotCheckInput();
    void slotNext();

    KVNInputEdit* const phone_;
    QPushButton* const next_;
};

/// Takes the code and the new password. Its wait for the next code is its own.
class KVNLoginForgetResetPage : public KVNAbstractLoginWidget {
    Q_OBJECT

public:
    explicit KVNLoginForgetResetPage(QWidget* parent = nullptr);

    /// Also empties the page.
    void setPhone(const QString& phone, bool codeSent);

signals:
    void sigBackToForgetPhone();
    void sigResetSucceeded();

private:
    void refreshCodeButton();
    void slotInputChanged();
    void slotGetSmsCode();
    void slotSubmit();

    QLabel* const hint_;
    KVNSixDigitCodeInput* const code_;
    QPushButton* const getCode_;
    KVNInputEdit* const password_;
    QPushButton* const confirm_;
    Countdown countdown_{this};
    QString phone_;
};
