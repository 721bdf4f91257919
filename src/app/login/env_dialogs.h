#pragma once

// The two dialogs of the environment list.

#include <QDialog>

class QLabel;
class QLineEdit;

/// Asks whether to switch to an environment or to remove it. Both answers close it, and it can be shown again.
class SwitchEnvConfirm : public QDialog {
    Q_OBJECT

public:
    SwitchEnvConfirm(const QString& envKey, const QString& caption, QWidget* parent = nullptr);

    void setEnvironment(const QString& envKey, const QString& caption);

signals:
    void SigSwitchEnv(QString envKey);
    void sigRemoveEnv(QString envKey);
    void SigCancel();

private:
    QLayout* makeButtons();

    QString envKey_;
    QLabel* const title_;
};

/// Adds an environment of the user's own to app.dat.
class AddUrlDialog : public QDialog {
    Q_OBJECT

public:
    explicit AddUrlDialog(QWidget* parent = nullptr);

    void clearFields();

signals:
    void sigUpdateEnvList();

private:
    void slotVerifyEnv();

    QLineEdit* const name_;
    QLineEdit* const url_;
};
