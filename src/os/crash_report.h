#pragma once

#include <QString>

namespace os {

/// From now on a fatal signal writes a backtrace into a new file in the folder, and then takes its usual course.
void installCrashReporter(const QString& folder);

} // namespace os
