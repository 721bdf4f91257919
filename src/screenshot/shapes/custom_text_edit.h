#pragma once

#include <QTextEdit>

/// The box of a text annotation. It grows with its text, and passes the mouse on to the shape behind it.
class CustomTextEdit : public QTextEdit {
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 20;

    explicit CustomTextEdit(QWidget* parent);

public slots:
    /// Fits the box to its text.
    void onTextChange();

signals:
    void sigDblClick();

protected:
    bool viewportEvent(QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};
