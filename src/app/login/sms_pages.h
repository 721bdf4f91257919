#pragma once

// The two pages of the sign-in by SMS code. They share one cool-down, which must outlive them.

#include "app/login/page_parts.h"

class Countdown;
class KVNInputEdit;
class KVNSixDigitCodeInput;
class QPushButton;

/// Takes the phone number, and has a code sent to it.
class KVNLoginSmsPhonePage : public KVNAbstractLoginWidget {
    Q_OBJECT

public:
    explicit KVNLoginSmsPhonePage(Countdown& cooldown, QWidget* parent = nullptr);

    void updateNavVisibility(bool showBack, bool showPasswordLink);
    QString phoneNumber() const;

signals:
    void sigSwitchToPasswordLogin();
    void sigSmsCodeSent(QString phone);

private:
    void refreshCooldownUi();
    void slotGetSmsCode();
    static void onAgreementLinkClicked(const QString& link);

    Countdown& cooldown_;
    KVNLoginNavBackWidget* const back_;
    KVNInputEdit* const phone_;
    QPushButton* const next_;
    QPushButton* const passwordLink_;
};

/// Takes the code, and signs in as soon as it is complete.
class KVNLoginSmsCodePage : public KVNAbstractLoginWidget {
    Q_OBJECT

public:
    explicit KVNLoginSmsCodePage(Countdown& cooldown, QWidget* parent = nullptr);

    void setPhone(const QString& phone);
    void resetCodeInput();

signals:
    void sigBackToPhone();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refreshCooldownUi();
    void slotCheckInput();
    void slotGetSmsCode();
    void slotLoginClicked();
    void onLoginAnswered(bool succeed, int code, const QString& message) override;

    Countdown& cooldown_;
    QLabel* const hint_;
    KVNSixDigitCodeInput* const code_;
    QPushButton* const resend_;
    QPushButton* const login_;
    QString phone_;
};
