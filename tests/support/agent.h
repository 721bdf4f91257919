#pragma once

#include <QStringList>

namespace test {

/// Gives the client in `programFolder`, by default this test, Node.js and the sandbox's agent as its installed
/// package, and waits until no other process on the machine has done so. A test that starts the agent also needs
/// the resource lock "agent_port", so that its run does not start such tests side by side only to have them wait.
void installAgent(const QString& programFolder = {});

// About the agents that this test has started.

/// The texts that they have received, oldest first.
QStringList agentInbox();
/// Of the latest one; 0 before the first.
qint64 agentPid();

/// False also for a process that has ended but has not been waited for.
bool isAlive(qint64 processId);

} // namespace test
