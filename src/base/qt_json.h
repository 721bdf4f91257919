#pragma once

// Shorthands for Qt's JSON classes, which write keys in sorted order.

#include <QJsonDocument>
#include <QJsonObject>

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
