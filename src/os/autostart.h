#pragma once

// Starting this program when the user logs in to the desktop. `appId` names the entry.

#include <QString>

namespace os {

[[nodiscard]] bool setAutostart(const QString& appId, bool enable);
bool isAutostartEnabled(const QString& appId);

} // namespace os
