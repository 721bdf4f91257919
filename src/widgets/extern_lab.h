#pragma once

#include <QLabel>
#include <QPropertyAnimation>

/// A label with a "waiting" picture that turns once in two seconds. It costs nothing while it is hidden.
class KVNExternLab : public QLabel {
    Q_OBJECT
    Q_PROPERTY(int rotation READ getRotation WRITE setRotation)

public:
    explicit KVNExternLab(QWidget* parent = nullptr);

    void startAnimation();
    /// The picture keeps its aspect ratio within the size.
    void setImage(const QString& path, const QSize& size);
    /// Draws the picture at the right edge, and not in the middle.
    void setAlignRight(bool alignRight);

    Q_INVOKABLE void setRotation(int degrees);
    Q_INVOKABLE int getRotation() const { return rotation_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPropertyAnimation animation_{this, "rotation"};
    QPixmap image_;
    QSize imageSize_;
    int rotation_ = 0;
    bool started_ = false;
    bool alignRight_ = false;
};
