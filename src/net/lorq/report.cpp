#include "net/lorq/report.h"

#include "net/lorq/lorq_mgr.h"

namespace Lorq {

void report(ReportLevel level, fmt::string_view format, fmt::format_args arguments) {
    PrecallCheck* listener = LorqMgr::instance()->getListener();
    if (!listener)
        return;
    std::string text = level == ReportLevel::Info ? "INFO " : level == ReportLevel::Warning ? "WARN " : "ERROR ";
    fmt::vformat_to(std::back_inserter(text), format, arguments);
    listener->report(level, text);
}

} // namespace Lorq
