#pragma once

#include <QLabel>
#include <QTimer>

/// The one light bubble that stands in for Qt's tool tips throughout the program.
class KVNCustomToolTip : public QLabel {
    Q_OBJECT

public:
    static KVNCustomToolTip* instance();
    /// Beside the point on the desktop, for five seconds. An empty text hides the bubble.
    static void showText(const QPoint& pos, const QString& text);
    static void hideText();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KVNCustomToolTip();

    QTimer hideTimer_{this};
};
