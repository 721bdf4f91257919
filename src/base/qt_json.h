#pragma once

// Shorthands for Qt's JSON classes, which write keys in sorted order.

#include "base/json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

inline QByteArray compactJson(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

/// Empty unless the text is a JSON object.
inline QJsonObject parseObject(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

/// An object, or a string that holds the text of one; otherwise empty.
inline QJsonObject embeddedObject(const QJsonValue& value) {
    return value.isString() ? parseObject(value.toString().toUtf8()) : value.toObject();
}

/// A number's integer part, all of whose digits an integer in the text keeps; 0 for anything else, and for a number
/// that 64 bits cannot hold.
inline qint64 jsonWholeNumber(const QJsonValue& value) {
    const QVariant number = value.toVariant();
    if (number.userType() == QMetaType::Double)
        return wholeNumber(number.toDouble()).value_or(0);
    return value.isDouble() ? number.toLongLong() : 0;
}
