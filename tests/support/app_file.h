#pragma once

#include <QJsonObject>

namespace test {

/// Sets top-level keys of the app.dat in `programFolder`, by default the one beside this test.
/// The configuration reads the file once, so this comes before its first use.
void patchAppFile(const QJsonObject& changes, const QString& programFolder = {});

/// The keys that make `baseUrl` the one and current environment.
QJsonObject environmentAt(const QString& baseUrl, int imPort = 21007);

/// What start-up does before any business object is used: configuration, a debug-level log and the data paths.
void startPlatformServices();

/// Everything in the log so far.
QByteArray logText();

} // namespace test
