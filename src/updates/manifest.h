#pragma once

// What the packages on disk say about their versions. Any thread may ask; nothing here throws.

#include <QJsonObject>

namespace updates {

inline constexpr char kManifestFile[] = "manifest.json";

/// Of the package in use; empty when it cannot be read.
QJsonObject readActiveManifest();

// Whether that package has the offered version or a newer one. Whatever cannot be read counts as older.
bool isActiveUpToDate(const QString& offered);
bool isStagingReady(const QString& offered);

} // namespace updates
