#pragma once

#include <QWidget>

class QKeyEvent;
class QLineEdit;

/// Six cells for an SMS code, one character each. The focus follows the typing, and a paste fills them all.
class KVNSixDigitCodeInput : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLength = 6;

    explicit KVNSixDigitCodeInput(QWidget* parent = nullptr);

    QString code() const;
    void clear();
    void focusFirstCell() { focusCell(0); }

signals:
    void codeChanged();
    /// After every change that leaves all cells filled.
    void textCompleted(QString code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void slotCellTextChanged(int cell, const QString& text);
    /// These tell whether the key is used up.
    bool handleKey(int cell, const QKeyEvent& key);
    bool pasteDigits();
    void fill(const QString& digits);
    void focusCell(int cell);
    void announceChange();

    QList<QLineEdit*> cells_;
};
