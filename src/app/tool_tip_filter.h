#pragma once

#include <QObject>

/// On the application object, it shows the program's own tool tips in place of Qt's.
class KVNCustomizedAppEventFilter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
