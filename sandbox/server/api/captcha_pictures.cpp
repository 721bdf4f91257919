#include "sandbox/server/api/captcha_pictures.h"

#include <QBuffer>
#include <QPainter>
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

} // namespace sandbox
