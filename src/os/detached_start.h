#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace os {

/// Starts the program in a session of its own, with this process's environment, working folder and standard
/// streams, and does not wait for it to end. The new process runs nothing of this one between its creation and the
/// program: a copy of a process with dozens of threads may find a lock that one of them held, the allocator's among
/// them, held for good. Nor is this process's memory copied for it, so the call is quick however large this process
/// has grown. The environment is read as it stands: call this where nothing changes it meanwhile.
/// The program is a path; it is not looked for in PATH. Returns the id of the new process, or nothing when the
/// program could not be run. The process is a child of this one until this one ends, and a thread waits for it, so
/// that it is never left a zombie.
[[nodiscard]] std::optional<qint64> startDetached(const QString& program, const QStringList& arguments);

} // namespace os
