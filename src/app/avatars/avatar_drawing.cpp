#include "app/avatars/avatar_drawing.h"

#include "base/files.h"

#include <QBuffer>
#include <QPainter>

#include <array>

namespace avatar {
namespace {

constexpr int kSide = 128;
constexpr int kTile = kSide / 2;
constexpr std::array kColors{"#FF7400", "#1EBE6E", "#3783FE", "#FFAD1F"};
constexpr char kNamelessColor[] = "#378df7";
constexpr char kCompositeBackground[] = "#CBCFD6";

QImage paintSquare(const QColor& background, const std::function<void(QPainter&)>& paint) {
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    paint(painter);
    return image;
}

/// In one step, since a widget may be reading the file.
bool savePng(const QImage& image, const QString& path) {
    QBuffer png;
    return image.save(&png, "PNG") && writeWholeFile(path, png.data());
}

std::vector<QPoint> tilesFor(int count) {
    std::vector<QPoint> tiles{{0, kTile}, {kTile, kTile}};
    if (count == 3)
        tiles.insert(tiles.begin(), {kTile / 2, 0});
    else if (count > 3)
        tiles.insert(tiles.begin(), {{0, 0}, {kTile, 0}});
    return tiles;
}

} // namespace

QColor ColorForName(const QString& name) {
    return name.isEmpty() ? kNamelessColor : kColors[name.back().unicode() % kColors.size()];
}

QImage DrawInitialsAvatar(const QString& name, const QColor& color) {
    return paintSquare(color, [&](QPainter& painter) {
        QFont font;
        font.setPixelSize(48);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, -3, kSide, kSide), Qt::AlignCenter, name.right(2));
    });
}

QImage DrawPeopleAvatar(const QColor& color) {
    return paintSquare(color, [](QPainter& painter) {
        const QImage people(":/resource/images/avatar/people_people_fill.svg");
        painter.drawImage((kSide - people.width()) / 2, (kSide - people.height()) / 2, people);
    });
}

bool ComposeGroupImage(const QStringList& pictures, const QString& path) {
    const QImage composite = paintSquare(kCompositeBackground, [&](QPainter& painter) {
        int index = 0;
        for (const QPoint& tile : tilesFor(pictures.size()))
            painter.drawImage(QRect(tile, QSize(kTile, kTile)), QImage(pictures.value(index++)));
    });
    return savePng(composite, path) && MakeThumbnail(path);
}

QString thumbnailOf(const QString& path) {
    return path + "_t";
}

bool MakeThumbnail(const QString& path) {
    QImage image(path);
    if (image.isNull()) {
        removePath(path);
        return false;
    }
    if (image.width() > kSide || image.height() > kSide)
        image = image.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return savePng(image, thumbnailOf(path));
}

} // namespace avatar
