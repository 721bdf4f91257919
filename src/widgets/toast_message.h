#pragma once

#include <QDialog>

class QLabel;

/// A small dark notice over the middle of its parent's window. A click closes and deletes it.
class KVNToastMessage : public QDialog {
    Q_OBJECT

public:
    explicit KVNToastMessage(QWidget* parent = nullptr);

    void setText(const QString& text);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* const text_;
};
