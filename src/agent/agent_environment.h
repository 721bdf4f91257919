#pragma once

class QProcess;

/// Gives the process this program's environment plus the agent's whole configuration, for the current platform and
/// user. It holds the login cookies and the vault's keys: never log it. For the GUI thread.
void setupProcessEnvironment(QProcess& process);
