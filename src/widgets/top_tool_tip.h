#pragma once

#include "base/singleton.h"

#include <QTimer>
#include <QWidget>

class QLabel;

/// A small black notice of success, above all windows, that goes away after three seconds.
class TopToolTip : public QWidget, public KVNS::Singleton<TopToolTip> {
    Q_OBJECT

public:
    TopToolTip();

    /// The position is that of the top-left corner on the desktop.
    void showTip(const QString& text, const QPoint& pos);

private:
    QLabel* const text_;
    QTimer hideTimer_{this};
};
