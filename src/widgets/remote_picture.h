#pragma once

// Logos and avatars that the server names by URL.

#include <QString>

#include <functional>

class QObject;

namespace ui {

/// Whether the URL is a valid http(s) one. No other is downloaded.
bool isDownloadable(const QString& url);

/// For the cache file, with its dot: that of the URL's path, or else ".png".
QString pictureExtension(const QString& url);

/// Calls `onReady` once the picture lies at the path, at once if it does already. It is not called after a failure,
/// nor when the receiver has gone.
void downloadPicture(const QString& url, const QString& path, QObject* receiver, std::function<void()> onReady);

} // namespace ui
