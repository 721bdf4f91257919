#pragma once

// The requests about an account that several pages and dialogs make. Their callbacks run on the GUI thread, and not at
// all once the owner has gone.

#include <QString>

#include <functional>

class QObject;
class QWidget;

/// How a request has ended, with the text for the user.
using TipCallback = std::function<void(bool success, const QString& tip)>;

struct SmsCodeCallbacks {
    /// Also for a number that is refused at once.
    TipCallback showTip;
    /// The captcha is solved, and the request about to go out. Optional.
    std::function<void()> passed;
    TipCallback answered;
};

/// Puts the slider captcha over the window and, once it is solved, has a code sent to the phone.
void requestSmsCode(QWidget* owner, const QWidget* window, const QString& phone, const SmsCodeCallbacks& callbacks);

void requestPasswordReset(QObject* owner, const QString& phone, const QString& code, const QString& password,
                          TipCallback answered);

/// Of the signed-in user.
void requestPasswordChange(QObject* owner, const QString& oldPassword, const QString& password, TipCallback answered);

/// What is wrong with the number, or else with the code; empty when both can be sent.
QString smsCodeProblem(const QString& phone, const QString& code);
