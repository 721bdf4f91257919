#pragma once

#include <QDialog>

class KVNInputEdit;

/// Asks for one line of text.
class KVNCommonInputDialog : public QDialog {
    Q_OBJECT

public:
    explicit KVNCommonInputDialog(QWidget* parent = nullptr);

    KVNInputEdit* edit() const { return edit_; }

public slots:
    /// Reports the text, even an empty one, and closes the dialog.
    void slotConfirmInput();

signals:
    void sigConfirmText(QString input_text);

private:
    KVNInputEdit* const edit_;
};

/// Shows a picture code for an account, and asks for what it says.
class KVNReqImageCodeDialog : public KVNCommonInputDialog {
    Q_OBJECT

public:
    explicit KVNReqImageCodeDialog(const QString& userName, QWidget* parent = nullptr);
};
