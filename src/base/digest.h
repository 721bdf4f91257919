#pragma once

#include <QCryptographicHash>
#include <QString>

#include <string>
#include <string_view>

/// Upper case, unlike the others. Database passphrases are made from it, so it has to stay so.
std::string md5HexStd(std::string_view bytes);

QString md5HexString(const QByteArray& bytes);
QString hashHex(const QByteArray& bytes, QCryptographicHash::Algorithm algorithm);
QString hashHexUtf8(const QString& text, QCryptographicHash::Algorithm algorithm);

// These are empty when the file cannot be read.
QString fileHashHex(const QString& path, QCryptographicHash::Algorithm algorithm);
QString fileMd5(const QString& path);
std::string fileMd5Std(const QString& path);
