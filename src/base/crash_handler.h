#pragma once

#include "base/singleton.h"
#include "os/crash_report.h"

#include <mutex>

namespace Breakpad {

/// Leaves a report in the dump folder when the process crashes.
class CrashHandler : public KVNS::Singleton<CrashHandler> {
public:
    /// Only the first call counts.
    void init(const QString& dumpDirectory) {
        std::call_once(installed_, [&] { os::installCrashReporter(dumpDirectory); });
    }

private:
    std::once_flag installed_;
};

} // namespace Breakpad
