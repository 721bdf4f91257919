#pragma once

#include <QString>

namespace os {

/// Whether the file is a Debian package of that name that unpacks whole: its archive and every checksum of its
/// compressed members hold. The system's own package tool judges, so that what it refuses is refused here too.
/// Blocks while the tool reads the file; false when there is no such tool.
[[nodiscard]] bool isIntactDebianPackage(const QString& path, const QString& name);

/// A field of the package's control file, such as "Version"; empty when the file holds no such package or field.
[[nodiscard]] QString debianPackageField(const QString& path, const QString& field);

} // namespace os
