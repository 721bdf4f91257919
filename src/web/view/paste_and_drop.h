#pragma once

// A page is not told the paths of what the user pastes or drops. These keep the content in KVNClipboardData, where the
// bridge finds it, and return the paths.

#include <string>
#include <vector>

class QMimeData;

/// The files, if there are any. Otherwise the text, the HTML and the picture, which is saved as a temporary file.
std::vector<std::string> keepPastedContent(const QMimeData& clipboard);

/// A drag without files leaves those of the last one in place.
std::vector<std::string> keepDraggedFiles(const QMimeData& drag);
