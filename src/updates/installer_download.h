#pragma once

#include <QString>

class KVNHttpRequest;

namespace updates {

/// Where in the temporary folder the installer at that URL belongs; empty when the URL names no file.
QString installerPathFor(const QString& url);

/// Blocks until the installer of that version is there, and gives its path; empty after a failure. Nothing vouches
/// for an installer but its connection, so it has to come over HTTPS; a Debian package has to be whole and of this
/// client, too.
QString downloadInstaller(KVNHttpRequest& request, const QString& url, const QString& version);

} // namespace updates
