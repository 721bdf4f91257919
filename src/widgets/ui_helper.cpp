#include "widgets/ui_helper.h"

#include "base/files.h"
#include "base/log.h"
#include "base/qt_json.h"
#include "os/desktop.h"
#include "os/pointer.h"
#include "widgets/placement.h"
#include "widgets/round_animation_widget.h"

#include <QDir>
#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {

constexpr char kFontFile[] = ":/resource/iconfont/kvnicon-webfont.ttf";
constexpr char kIndexFile[] = ":/resource/iconfont/kvnicon.json";
constexpr char kSpinnerName[] = "kvn_uihelper_loading_widget";
constexpr QSize kSpinnerSize(48, 48);

void centerOn(const QScreen* screen, QWidget* window) {
    window->move(ui::centeredIn(screen->availableGeometry(), window->frameSize()));
}

class FirstPaintWatch final : public QObject {
public:
    FirstPaintWatch(QWidget* window, std::function<void()> work) : QObject(window), work_(std::move(work)) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* window, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            window->removeEventFilter(this);
            // Queued, so that the frame is handed to the display before the work holds up this thread.
            QMetaObject::invokeMethod(window, std::move(work_), Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> work_;
};

} // namespace

void KVNUIHelper::loadIconFont() {
    const int id = QFontDatabase::addApplicationFont(kFontFile);
    if (id < 0)
        LOG_ERROR("Failed to load font {}", kFontFile);
    else if (const QStringList families = QFontDatabase::applicationFontFamilies(id); !families.isEmpty())
        iconFont_ = QFont(families.first());
    // Sub-pixel rendering would give the glyphs coloured fringes.
    iconFont_.setStyleStrategy(QFont::NoSubpixelAntialias);
    loadGlyphIndex();
}

void KVNUIHelper::loadGlyphIndex() {
    const std::optional<QByteArray> index = readWholeFile(kIndexFile);
    if (!index) {
        LOG_ERROR("Invalide icon font index file path: {}", kIndexFile);
        return;
    }
    const QJsonArray glyphs = parseObject(*index).value("glyphs").toArray();
    for (const QJsonValue& glyph : glyphs)
        glyphs_[glyph["font_class"].toString()] = QChar(glyph["unicode_decimal"].toInt());
}

QFont KVNUIHelper::iconFont(int pixelSize) const {
    QFont font = iconFont_;
    font.setPixelSize(pixelSize);
    return font;
}

QPixmap KVNUIHelper::iconPixmap(const QString& name, const QColor& color, int size, int radius) const {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    if (!glyphs_.contains(name))
        return pixmap;

    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    if (radius > 0) {
        QPainterPath outline;
        outline.addRoundedRect(pixmap.rect(), radius, radius);
        painter.setClipPath(outline);
    }
    painter.setFont(iconFont(size));
    painter.setPen(color);
    painter.drawText(pixmap.rect(), glyphs_[name], QTextOption());
    return pixmap;
}

void KVNUIHelper::setIconLabel(QLabel* label, const QString& name, const QColor& color) const {
    if (!label || !glyphs_.contains(name))
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(iconFont(std::min(label->width(), label->height())));
    label->setText(glyphs_[name]);
}

void KVNUIHelper::setShadowEffect(QWidget* widget, int blurRadius, const QColor& color) {
    auto* shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setBlurRadius(blurRadius);
    shadow->setColor(color);
    shadow->setOffset(0, 0);
    widget->setGraphicsEffect(shadow);
}

void KVNUIHelper::bringToFront(QWidget* window) {
    if (!window)
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->setVisible(true);
    window->raise();
    window->activateWindow();
}

void KVNUIHelper::afterFirstPaint(QWidget* window, std::function<void()> work) {
    new FirstPaintWatch(window, std::move(work));
}

void KVNUIHelper::showLoading(QWidget* parent, bool show, int offsetY) {
    if (!parent)
        return;
    auto* spinner = parent->findChild<KVNRoundAnimationWidget*>(kSpinnerName, Qt::FindDirectChildrenOnly);
    if (!show) {
        if (spinner)
            spinner->hide();
        return;
    }
    if (!spinner) {
        spinner = new KVNRoundAnimationWidget(parent);
        spinner->setObjectName(kSpinnerName);
        spinner->setFixedSize(kSpinnerSize);
        spinner->setRunning(true);
    }
    spinner->move(ui::centeredIn(parent->rect(), kSpinnerSize) + QPoint(0, offsetY));
    spinner->show();
    spinner->raise();
}

void KVNUIHelper::shellOpen(const QString& pathOrUrl) {
    os::openUrl(QDir::isAbsolutePath(pathOrUrl) ? QUrl::fromLocalFile(pathOrUrl) : QUrl::fromUserInput(pathOrUrl));
}

void KVNUIHelper::openLocalPath(const QString& path) {
    os::openUrl(QUrl::fromLocalFile(path));
}

KVNUIHelper::TaskbarSide KVNUIHelper::taskbarPosition() {
    static TaskbarSide lastKnown = TaskbarBottom;
    if (const QScreen* screen = ui::screenAt(QCursor::pos()))
        lastKnown = taskbarSideOf(screen->geometry(), screen->availableGeometry());
    return lastKnown;
}

KVNUIHelper::TaskbarSide KVNUIHelper::taskbarSideOf(const QRect& screen, const QRect& available) {
    if (screen.bottom() != available.bottom())
        return TaskbarBottom;
    if (screen.top() != available.top())
        return TaskbarTop;
    if (screen.left() != available.left())
        return TaskbarLeft;
    return screen.right() != available.right() ? TaskbarRight : TaskbarNone;
}

void KVNUIHelper::moveToCursorScreenCenter(QWidget* window) {
    const QPoint cursor = QCursor::pos();
    if (const QScreen* screen = QGuiApplication::screenAt(cursor))
        centerOn(screen, window);
    else
        LOG_ERROR("get screen error {} {}", cursor.x(), cursor.y());
}

bool KVNUIHelper::moveToPrimaryScreenCenter(QWidget* window) {
    if (!window)
        return false;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) {
        LOG_ERROR("get primary screen error");
        return false;
    }
    centerOn(primary, window);
    return window->screen() == primary;
}

bool KVNUIHelper::isLeftButtonDown() {
    return os::isLeftButtonDown();
}
