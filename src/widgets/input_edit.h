#pragma once

#include <QLineEdit>
#include <QTimer>

class dynamicCode;
class QLabel;
class QPushButton;

/// The text field of the login pages and password dialogs, with an icon at its left and the buttons of its kind at its
/// right. It has no context menu.
class KVNInputEdit : public QLineEdit {
    Q_OBJECT

public:
    enum EditType { Account, Password, PictureCode, SmsCode, Spin, ShortcutReset };

    /// It starts as an account field.
    explicit KVNInputEdit(QWidget* parent = nullptr);

    /// Also brings back the kind's icon and the text margins, so it comes before the setters below.
    void setEditType(int type);

    // An empty path hides the icon and gives its room to the text.
    /// Of an account field. "+86" in place of a path shows that prefix.
    void setLeftIcon(const QString& path);
    void setPasswordIcon(const QString& path) { setIcon(passwordIcon_, path); }
    void setSmsCodeIcon(const QString& path) { setIcon(smsCodeIcon_, path); }
    void hidePasswordIcon() { setPasswordIcon({}); }
    /// Until the text changes.
    void hideClearButton();

    dynamicCode* dynamicCodeWidget() const { return dynamicCode_; }
    void textUtf8(std::string& text) const { text = this->text().toStdString(); }

public slots:
    /// The page's answer to `Sig_get_verifycode`. Success starts the countdown to the next code.
    void Slot_get_verifycode_end(bool succeed);
    void Slot_clear();

signals:
    void Sig_get_verifycode();
    void Sig_spin_clicked();
    void Sig_reset_shortcutkey();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void Slot_verify_update();
    void Slot_eye_clicked();
    void Slot_text_changed();

private:
    void setupUi();
    void setIcon(QLabel* icon, const QString& path);
    void showPhonePrefix();

    QLabel* const accountIcon_;
    QLabel* const passwordIcon_;
    QLabel* const pictureCodeIcon_;
    QLabel* const smsCodeIcon_;
    QLabel* phonePrefix_ = nullptr;
    QPushButton* const clearButton_;
    QPushButton* const eyeButton_;
    QPushButton* const getCodeButton_;
    QPushButton* const spinButton_;
    QPushButton* const resetButton_;
    dynamicCode* const dynamicCode_;
    QTimer countdownTimer_{this};
    /// Seconds until the next code may be asked for.
    int countdown_ = 0;
    int type_ = Account;
};
