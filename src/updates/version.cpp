#include "updates/version.h"

#include <QRegularExpression>

namespace SemanticVersioning {
namespace {

/// 0 for a part that is absent.
uint16_t numberOf(const QString& part) {
    bool isNumber = false;
    const uint number = part.toUInt(&isNumber);
    if (!isNumber && !part.isEmpty())
        throw bad_format_exception();
    return static_cast<uint16_t>(number);
}

} // namespace

void Version::parse(const QString& text) {
    static const QRegularExpression pattern(R"(^([^.]+)\.([^.]+)\.([^-+]+)(?:-([^+]+))?(?:\+(.+))?$)");
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        throw bad_format_exception();
    int group = 0;
    for (uint16_t* number : {&major_, &minor_, &patch_, &preRelease_, &build_})
        *number = numberOf(match.captured(++group));
}

QString Version::toString() const {
    QString text = QString("%1.%2.%3").arg(major_).arg(minor_).arg(patch_);
    if (preRelease_ != 0)
        text += '-' + QString::number(preRelease_);
    if (build_ != 0)
        text += '+' + QString::number(build_);
    return text;
}

} // namespace SemanticVersioning
