#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

/// The dialog that offers a new installer. It deletes itself when closed.
class KVNUpgradeForm : public QDialog {
    Q_OBJECT

public:
    explicit KVNUpgradeForm(QWidget* parent = nullptr);

    /// Shown beside the version of this program.
    void setVersions(const QString& newVersion);
    /// Leaves only the download button, and ignores Escape.
    void setForcedMode();
    /// With the buttons that decline.
    void setOptionalMode() { showDeclineButtons(true); }

signals:
    /// Any of the buttons, after the form has closed.
    void sigBtnClicked();
    void sigStartUpgrade();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showDeclineButtons(bool shown);
    void updateButtonWidth();

    QLabel* const currentVersion_;
    QLabel* const newVersion_;
    QPushButton* const updateButton_;
    QPushButton* const cancelButton_;
    QPushButton* const closeButton_;
    bool forced_ = false;
};
