#pragma once

// The dialogs in which a signed-in user sets a new password. They delete themselves when they close.

#include <QDialog>
#include <QMargins>

class KVNErrorTips;
class KVNInputEdit;
class QLabel;

/// What the two share: a card with a back row and a title, fields that must all be filled, the last two of which take
/// the new password, a button, and the tips.
class PasswordDialog : public QDialog {
    Q_OBJECT

public:
    void showTips(bool success, const QString& text);

    /// How the two dialogs' cards differ.
    struct Look {
        QString backText;
        QMargins formMargins;
        /// Room above the title, if any.
        int topSpace = 0;
        int titleHeight = 0;
        /// Of the fields and the button, with the brand colour for %1.
        QString fieldStyle;
        QString buttonStyle;
        /// Under the button; none when empty.
        QString hint;
        int cornerRadius = 0;
        /// Of everything in the dialog but the card and what styles itself.
        QString formStyle;
    };

protected:
    PasswordDialog(const QString& title, const char* submitName, const QString& submitText, QWidget* parent);

    /// The fields come before those for the new password. The two dialogs name the field that repeats it differently.
    QWidget* makeCard(const Look& look, const QList<KVNInputEdit*>& fields, const char* repeatedName,
                      bool passwordIcons);
    void setTitle(const QString& title);
    /// Whether a press on the back row, which closes the dialog, goes on to the row itself.
    virtual bool backPressGoesOn() const = 0;

    /// What is wrong with the subclass's own fields; empty for nothing.
    virtual QString problem() const { return {}; }
    /// Ends with `onAnswer`.
    virtual void send(const QString& newPassword) = 0;
    void onAnswer(bool succeed, const QString& tip);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void slotInputChanged();
    void slotSubmit();

    QLabel* const title_;
    QPushButton* const submit_;
    QWidget* back_ = nullptr;
    QList<KVNInputEdit*> fields_;
    KVNInputEdit* newPassword_ = nullptr;
    KVNInputEdit* repeated_ = nullptr;
    KVNErrorTips* tips_ = nullptr;
};

/// Changes the password, given the old one.
class KVNChangePwdDialog : public PasswordDialog {
    Q_OBJECT

public:
    explicit KVNChangePwdDialog(QWidget* parent = nullptr);

private:
    void send(const QString& newPassword) override;
    bool backPressGoesOn() const override { return true; }

    KVNInputEdit* const oldPassword_;
};

/// Resets the password, given an SMS code.
class KVNForgetPwdDialog : public PasswordDialog {
    Q_OBJECT

public:
    explicit KVNForgetPwdDialog(QWidget* parent = nullptr);

    /// Runs one over the parent. A phone number that is given cannot be edited. Within the settings form it resets;
    /// over the form itself it covers all but a margin of it.
    static void showModal(QWidget* parent, const QString& phone, bool resetMode);

private:
    void slotGetSMSCode();
    QString problem() const override;
    void send(const QString& newPassword) override;
    bool backPressGoesOn() const override { return false; }

    KVNInputEdit* const phone_;
    KVNInputEdit* const code_;
};
