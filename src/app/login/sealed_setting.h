#pragma once

// Settings of cfg.dat that hold credentials: enciphered under the installation's key, and written as Base64.

#include <QByteArray>
#include <QString>

/// Without the installation's key it stores nothing, and false says so.
bool writeSealedSetting(const QString& key, const QByteArray& plainText);

/// Empty when there is none. One that was written under another key comes back as nonsense.
QByteArray readSealedSetting(const QString& key);
