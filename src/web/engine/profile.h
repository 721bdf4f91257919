#pragma once

// What the files of this folder share of the running engine.

class QString;
class QWebEngineProfile;

namespace engine {

struct Settings;

/// Null until the engine has started.
QWebEngineProfile* profile();
const Settings& settings();

void writeErrorLog(const QString& line);

} // namespace engine
