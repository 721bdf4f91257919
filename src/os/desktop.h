#pragma once

#include "os/replaceable.h"

#include <QUrl>

namespace os {

/// Hands a URL, or a file as QUrl::fromLocalFile, to the program that the desktop has for it.
extern Replaceable<bool(const QUrl&)> openUrl;

/// Selects the file in the file manager; where none offers that, opens its folder.
bool showInFolder(const QString& path);
/// showInFolder, or just the folder when the path does not exist.
bool locateInExplorer(const QString& path);
/// Opens the file with its program; where it has none, opens its folder.
bool openFileOrFolder(const QString& path);

} // namespace os
