#pragma once

#include <QWidget>

/// The magnifier beside the cursor, with the position and the colour under it.
class Amplifier : public QWidget {
    Q_OBJECT

public:
    /// The picture lies under the whole parent and must outlive the magnifier.
    Amplifier(const QPixmap* sourcePixmap, QWidget* parent);

public slots:
    void onPostionChange(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint sourcePixel() const;
    void drawZoom(QPainter& painter) const;
    void drawFrames(QPainter& painter) const;
    void drawReadings(QPainter& painter) const;

    const QPixmap* const m_sourcePixmap;
    const double m_scale;
    const QSize zoom_;
    QPoint cursor_;
};
