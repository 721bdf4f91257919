#pragma once

#include <QDialog>
#include <QMessageBox>

class QLabel;

/// The program's own modal warning, with "取消" and "确定".
class KVNCommonMsgboxWidget : public QDialog {
    Q_OBJECT

public:
    explicit KVNCommonMsgboxWidget(QWidget* parent = nullptr);

    /// Runs a box over the widget's window until it is closed. Gives QMessageBox::Yes for "确定", and
    /// QMessageBox::Cancel for anything else.
    static int showMessage(QWidget* widget, const QString& title, const QString& message, bool hideCancel = false);

public slots:
    void slotOKClicked();

private:
    QLabel* const title_;
    QLabel* const message_;
    QPushButton* const cancel_;
    int result_ = QMessageBox::Cancel;
};
