#include "pictureviewer/picture_area.h"

#include "widgets/loading_view.h"

#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QScrollBar>

namespace {

const QColor kBackground(0xF7, 0xF8, 0xF9);
constexpr double kSmallestZoom = 0.2;
/// In multiples of the natural size.
constexpr double kLargestScale = 10;
constexpr double kWheelStep = 0.1;

} // namespace

/// Stretches a pixmap over itself. A label would scale the whole of it, which at full zoom takes gigabytes.
class PictureArea::Canvas : public QWidget {
public:
    void setPixmap(const QPixmap& pixmap) {
        pixmap_ = pixmap;
        reduced_ = {};
        update();
    }

private:
    void paintEvent(QPaintEvent*) override {
        // The painter's filter looks at four pixels only, which is too few for a reduction.
        const QSize target = size() * devicePixelRatioF();
        const bool isReduced = target.width() < pixmap_.width();
        if (isReduced && reduced_.size() != target)
            reduced_ = pixmap_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), isReduced ? reduced_ : pixmap_);
    }

    QPixmap pixmap_;
    QPixmap reduced_;
};

PictureArea::PictureArea(QWidget* parent)
    : QScrollArea(parent), canvas_(new Canvas), loadingView_(new LoadingView(this)) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(NoFrame);
    setAlignment(Qt::AlignCenter);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, kBackground);
    setPalette(colors);
    setWidget(canvas_);
    canvas_->setObjectName("picture");
    loadingView_->setBackgroundColor(kBackground);
    loadingView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    canvas_->setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

PictureArea::~PictureArea() = default;

void PictureArea::showPicture(const QByteArray& bytes) {
    setLoading();
    bytes_ = bytes;
    shown_ = source_ = QImage::fromData(bytes_);
    zoom_ = fitScale();
    canvas_->setPixmap(QPixmap::fromImage(shown_));
    if (isGif()) {
        animationBytes_.setData(bytes_);
        animationBytes_.open(QIODevice::ReadOnly);
        animation_ = std::make_unique<QMovie>(&animationBytes_);
        connect(animation_.get(), &QMovie::frameChanged, this,
                [this] { canvas_->setPixmap(animation_->currentPixmap()); });
        animation_->start();
    }
    loadingView_->stopLoading();
    updateImageView();
}

void PictureArea::setLoading() {
    animation_.reset();
    animationBytes_.close();
    bytes_.clear();
    shown_ = source_ = {};
    rotation_ = 0;
    canvas_->setPixmap({});
    loadingView_->startLoading();
}

bool PictureArea::isGif() const {
    return bytes_.left(3).toUpper() == "GIF";
}

void PictureArea::zoomBy(double step, std::optional<QPoint> anchor) {
    if (shown_.isNull())
        return;
    const double previous = zoom_;
    const double wanted = zoom_ * (1 + step);
    // A tiny picture starts below the smallest zoom, and zooming out must not enlarge it.
    zoom_ = step > 0 ? std::min(wanted, baseScale() * kLargestScale) : std::max(wanted, std::min(kSmallestZoom, zoom_));
    const QPoint inPicture = canvas_->mapFromParent(anchor.value_or(QPoint()));
    updateImageView();
    if (anchor) {
        const QPoint scroll = inPicture * (zoom_ / previous) - *anchor;
        horizontalScrollBar()->setValue(scroll.x());
        verticalScrollBar()->setValue(scroll.y());
    }
}

void PictureArea::rotateImage() {
    if (shown_.isNull() || isGif())
        return;
    zoom_ = fitScale();
    rotation_ = (rotation_ + 90) % 360;
    shown_ = source_.transformed(QTransform().rotate(rotation_));
    canvas_->setPixmap(QPixmap::fromImage(shown_));
    updateImageView();
}

double PictureArea::baseScale() const {
    if (shown_.isNull() || size().isEmpty())
        return 1;
    return std::max(double(shown_.width()) / width(), double(shown_.height()) / height());
}

void PictureArea::updateImageView() {
    canvas_->setFixedSize(shown_.size() * (zoom_ / baseScale()));
}

void PictureArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    loadingView_->resize(size());
    if (zoom_ == 1)
        updateImageView();
}

void PictureArea::wheelEvent(QWheelEvent* event) {
    const QPoint turn = event->angleDelta();
    const int delta = std::abs(turn.x()) > std::abs(turn.y()) ? turn.x() : turn.y();
    zoomBy(delta > 0 ? kWheelStep : -kWheelStep, event->position().toPoint());
}

void PictureArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    dragPosition_ = event->globalPos();
    setCursor(Qt::PointingHandCursor);
}

void PictureArea::mouseMoveEvent(QMouseEvent* event) {
    if (!dragPosition_) {
        emit hovered(double(event->x()) / width());
        return;
    }
    const QPoint moved = event->globalPos() - *dragPosition_;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - moved.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - moved.y());
    dragPosition_ = event->globalPos();
}

void PictureArea::mouseReleaseEvent(QMouseEvent*) {
    dragPosition_.reset();
    unsetCursor();
}
