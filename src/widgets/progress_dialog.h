#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

/// A dark box with one line of text and a thin progress bar. It deletes itself when closed.
class KVNProgressDialog : public QDialog {
    Q_OBJECT

public:
    explicit KVNProgressDialog(QWidget* parent = nullptr);

    void setText(const QString& text);
    /// From 0 to 100.
    void setValue(int value);
    void setBarColor(const QString& color);

private:
    QLabel* const text_;
    QProgressBar* const bar_;
};
