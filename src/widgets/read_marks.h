#pragma once

// Marking the notices of the message box as read, in their table and on the server.

#include <QtGlobal>

#include <functional>

class QObject;

namespace readmarks {

/// Does nothing when the table has no such notice.
void storeRead(qint64 msgId);

/// `onAnswer` runs whatever the server says, unless the owner has gone by then.
void reportRead(qint64 msgId, QObject* owner, std::function<void()> onAnswer);

/// The server comes first here: the table changes, and `onDone` runs, only when it has agreed.
void markAllRead(QObject* owner, std::function<void()> onDone);

} // namespace readmarks
