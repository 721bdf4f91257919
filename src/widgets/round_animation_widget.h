#pragma once

#include <QTimer>
#include <QWidget>

/// A spinning ring that says "busy". It costs nothing while it is hidden.
class KVNRoundAnimationWidget : public QWidget {
    Q_OBJECT

public:
    explicit KVNRoundAnimationWidget(QWidget* parent = nullptr);

    /// Whether it turns when it is shown. A ring that turns already goes on until it is hidden.
    void setRunning(bool running);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer timer_{this};
    int angle_ = 0;
    bool running_ = false;
};
