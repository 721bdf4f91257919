#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

/// A bubble inside a panel, with a green check or a red cross and one line of text. It is made once and reused.
class KVNErrorTips : public QWidget {
    Q_OBJECT

public:
    explicit KVNErrorTips(QWidget* parent = nullptr);

    /// Gives the bubble's new width. A text that would exceed `maxWidth` is elided.
    int setTips(bool success, const QString& text);
    /// Closing deletes the bubble; otherwise it only hides.
    void startHideTimer(int milliseconds, bool closeOnTimeout);
    /// The usual way to use it: centred at the top of its parent, for three seconds.
    void showTips(bool success, const QString& text);

    int maxWidth = 360;

private:
    QLabel* const icon_;
    QLabel* const text_;
    QTimer hideTimer_{this};
    bool closeOnTimeout_ = false;
};
