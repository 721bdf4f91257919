#include "net/lorq/report.h"

#include "net/lorq/lorq_mgr.h"

namespace Lorq {

void report(ReportLevel level, fmt::string_view format, fmt::format_args arguments) {
    PrecallCheck* listener = LorqMgr::instance()->getListener();
    if (!listener)
        return;
    // Several reports go with every call, so the text is put together on the stack and copied once.
    fmt::memory_buffer text;
    const std::string_view word = level == ReportLevel::Info      ? "INFO "
                                  : level == ReportLevel::Warning ? "WARN "
                                                                  : "ERROR ";
    text.append(word);
    fmt::vformat_to(fmt::appender(text), format, arguments);
    listener->report(level, fmt::to_string(text));
}

} // namespace Lorq
