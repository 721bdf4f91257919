#pragma once

#include <QRect>
#include <QTimer>

#include <functional>

/// Tells when the pointer comes to the tray icon and when it leaves. A tray reports neither, so this polls the cursor.
class CMsgTrayPos : public QObject {
    Q_OBJECT

public:
    /// `iconArea` gives the icon's place on the desktop, or an empty rectangle while that is not known.
    explicit CMsgTrayPos(std::function<QRect()> iconArea);

    void setTracking(bool tracking);

signals:
    void onMouseHover(QPoint iconCorner);
    void onMouseLeave();

private:
    void poll();
    void setHovered(bool hovered, const QPoint& iconCorner);

    const std::function<QRect()> iconArea_;
    QTimer pollTimer_;
    QPoint lastCursor_;
    bool hovered_ = false;
};
