#pragma once

// The pictures that the client makes itself, 128 pixels square. They are images, so any thread may make them.

#include <QImage>

namespace avatar {

QColor ColorForName(const QString& name);

/// The name's last two characters.
QImage DrawInitialsAvatar(const QString& name, const QColor& color);
QImage DrawPeopleAvatar(const QColor& color);

/// From two to four pictures, with a thumbnail beside it.
bool ComposeGroupImage(const QStringList& pictures, const QString& path);

QString thumbnailOf(const QString& path);
/// Writes the picture's thumbnail. A file that is no picture is deleted.
bool MakeThumbnail(const QString& path);

} // namespace avatar
