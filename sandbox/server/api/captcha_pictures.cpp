#include "sandbox/server/api/captcha_pictures.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

namespace sandbox {
namespace {

constexpr QSize kDigitCell(20, 40);
/// The strokes of a seven-segment digit, and for each digit a bit for each stroke that it has.
constexpr QLine kSegments[] = {{5, 10, 15, 10}, {15, 10, 15, 20}, {15, 20, 15, 30}, {5, 30, 15, 30},
                               {5, 20, 5, 30},  {5, 10, 5, 20},   {5, 20, 15, 20}};
constexpr int kSegmentsOfDigit[] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

int randomBetween(int lowest, int highest) {
    return QRandomGenerator::global()->bounded(lowest, highest + 1);
}

std::string encode(const QImage& image) {
    QBuffer png;
    image.save(&png, "PNG");
    return png.data().toBase64().toStdString();
}

QImage drawLandscape() {
    constexpr int kHills = 9;
    QImage image(SliderPuzzle::kWidth, SliderPuzzle::kHeight, QImage::Format_RGB32);
    const int hue = randomBetween(0, 300);
    image.fill(QColor::fromHsv(hue, 110, 230));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int hill = 0; hill < kHills; ++hill) {
        painter.setBrush(QColor::fromHsv(hue + randomBetween(0, 59), 150, 220 - 12 * hill));
        painter.drawEllipse(QPoint(randomBetween(0, image.width()), image.height()), randomBetween(120, 260),
                            340 - 28 * hill);
    }
    return image;
}

/// A square with a knob, at the left edge.
QPainterPath pieceOutline(int top) {
    QPainterPath square;
    square.addRoundedRect(6, top, 80, 80, 8, 8);
    QPainterPath knob;
    knob.addEllipse(QPointF(90, top + 40), 16, 16);
    return square.united(knob);
}

} // namespace

std::string randomDigits(int count) {
    std::string digits(count, '0');
    std::ranges::generate(digits, [] { return char(randomBetween('0', '9')); });
    return digits;
}

std::string drawDigits(const std::string& digits) {
    QImage image(kDigitCell.width() * int(digits.size()), kDigitCell.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const char digit : digits) {
        painter.setPen(QPen(QColor::fromHsv(randomBetween(0, 359), 200, 160), 2.5, Qt::SolidLine, Qt::RoundCap));
        const int lift = randomBetween(-4, 4);
        for (size_t segment = 0; segment < std::size(kSegments); ++segment) {
            if (kSegmentsOfDigit[digit - '0'] >> segment & 1)
                painter.drawLine(kSegments[segment].translated(0, lift));
        }
        painter.translate(kDigitCell.width(), 0);
    }
    painter.end();
    return encode(image);
}

SliderPuzzle drawSliderPuzzle() {
    const int gapX =
        randomBetween(2 * SliderPuzzle::kStripWidth, SliderPuzzle::kWidth - SliderPuzzle::kStripWidth - 20);
    const QPainterPath piece = pieceOutline(randomBetween(60, 280));
    QImage background = drawLandscape();
    QImage strip(SliderPuzzle::kStripWidth, SliderPuzzle::kHeight, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    {
        QPainter painter(&strip);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 4));
        painter.setBrush(background.copy(strip.rect().translated(gapX, 0)));
        painter.drawPath(piece);
    }
    QPainter(&background).fillPath(piece.translated(gapX, 0), QColor(0, 0, 0, 150));
    return {gapX, encode(background), encode(strip)};
}

} // namespace sandbox
