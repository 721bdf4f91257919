#pragma once

// The browser engine as a whole. Unless said otherwise, everything in this folder is for the GUI thread.

#include <QStringList>

#include <functional>

class QNetworkProxy;

namespace engine {

class ResourceRequest;

struct Settings {
    QString userAgent;
    QString acceptLanguages;
    QString cacheFolder;
    /// Receives the errors of pages and of their processes.
    QString logFile;
    /// A further certificate authority to trust, in PEM form; empty for none.
    QString caFile;
    /// Chromium's command-line switches.
    QStringList switches;
    /// Answers the requests of the scheme that was given to `prepare`.
    std::function<void(ResourceRequest&)> serveLocalScheme;
};

/// Must come before the application object is made.
void prepare(const QByteArray& localScheme);

/// Once, and false when the settings cannot serve. Nothing runs yet.
[[nodiscard]] bool configure(Settings settings);
/// Once, after `configure` and before the first page: the engine then runs until the process ends. Starting takes a
/// while, so a program may show its first window before.
[[nodiscard]] bool start();

/// For every page, and for Qt's own sockets unless they ask for none. Loopback addresses are always reached directly.
void useProxy(const QNetworkProxy& proxy);
void useSystemProxy();

} // namespace engine
