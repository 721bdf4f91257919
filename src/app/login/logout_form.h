#pragma once

#include <QDialog>

/// Asks whether to sign out, and if so has the login manager do it once the dialog has gone. It deletes itself.
class LogOutForm : public QDialog {
    Q_OBJECT

public:
    explicit LogOutForm(QWidget* parent = nullptr);

private:
    void confirm();
};
