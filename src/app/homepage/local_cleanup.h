#pragma once

#include <QDateTime>

/// Removes old logs, large old temporary files and the browser caches of earlier versions from the data directory.
/// It follows no link, and leaves whatever it cannot remove. It blocks, so it belongs on a worker.
void cleanLocalFiles(const QDateTime& now = QDateTime::currentDateTime());
