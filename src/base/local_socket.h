#pragma once

#include <QString>

class QLocalServer;
class QLocalSocket;

/// Where the named socket lives: in the user's runtime directory, out of other users' reach.
QString localSocketPath(const QString& name);

/// Listens on the name, in place of any socket that a dead process left there.
[[nodiscard]] bool listenOnLocalName(QLocalServer& server, const QString& name);

/// Blocks until connected; fails at once when nobody listens.
[[nodiscard]] bool connectToLocalName(QLocalSocket& socket, const QString& name);
