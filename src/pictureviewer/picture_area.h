#pragma once

#include <QBuffer>
#include <QImage>
#include <QScrollArea>

#include <memory>
#include <optional>

class LoadingView;
class QMovie;

/// Shows one picture or animation, which the user can zoom, turn and drag, or a spinner while there is none.
class PictureArea : public QScrollArea {
    Q_OBJECT

public:
    explicit PictureArea(QWidget* parent = nullptr);
    ~PictureArea() override;

    /// Upright, and at its natural size unless that is more than fits.
    void showPicture(const QByteArray& bytes);
    /// Drops the picture for the spinner.
    void setLoading();
    bool isLoading() const { return bytes_.isEmpty(); }

    const QByteArray& bytes() const { return bytes_; }
    bool isGif() const;
    /// As it is turned now.
    const QImage& shownImage() const { return shown_; }

    /// By that share of the present size; a negative one zooms out. The anchor, in the viewport, stays where it is.
    void zoomBy(double step, std::optional<QPoint> anchor = {});
    /// A quarter turn clockwise. Animations stay upright.
    void rotateImage();

signals:
    /// The pointer is at this share of the width, and not dragging.
    void hovered(double position);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /// Picture pixels to a screen pixel, when the picture just fills the area.
    double baseScale() const;
    double fitScale() const { return std::min(baseScale(), 1.0); }
    void updateImageView();

    class Canvas;
    Canvas* const canvas_;
    LoadingView* const loadingView_;
    QByteArray bytes_;
    QBuffer animationBytes_;
    std::unique_ptr<QMovie> animation_;
    QImage source_;
    QImage shown_;
    /// 1 just fills the area.
    double zoom_ = 1;
    int rotation_ = 0;
    std::optional<QPoint> dragPosition_;
};
