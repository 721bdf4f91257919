#pragma once

#include <QDialog>

class AddUrlDialog;
class QListWidget;
class SwitchEnvConfirm;

/// The environments of app.dat, for the user to switch to, add and remove. It deletes itself when it closes.
class EnvListView : public QDialog {
    Q_OBJECT

public:
    explicit EnvListView(QWidget* parent = nullptr);

    /// The window shrinks to the rows, and never grows again.
    void loadEnvList(const QString& currentKey);

signals:
    void sigSwitchEnv(QString envKey);

private:
    QLayout* makeHeader();
    void setupList();
    void SlotIndexClicked(const QString& key, const QString& name);
    void SlotShowAddDialog();
    void slotUpdateEnvList() { loadEnvList(currentKey_); }
    void slotRemoveEnv(const QString& envKey);
    static void SlotOpenLogDir();

    QListWidget* const list_;
    AddUrlDialog* addDialog_ = nullptr;
    SwitchEnvConfirm* confirm_ = nullptr;
    QString currentKey_;
};
