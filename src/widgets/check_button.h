#pragma once

#include <QTimeLine>
#include <QWidget>

/// An on/off switch whose knob slides. Its state changes when the knob has arrived.
class XCheckButton : public QWidget {
    Q_OBJECT

public:
    explicit XCheckButton(QWidget* parent = nullptr);

    bool isChecked() const { return checked_; }
    void setChecked(bool checked);
    void setCheckedColor(const QString& color);

    QSize sizeHint() const override;

signals:
    void SigStateChange(bool state);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showFrame(int frame);

    QTimeLine slide_;
    QColor checkedColor_{"#2E44EE"};
    QPoint pressPosition_;
    int frame_ = 0;
    bool checked_ = false;
};
