#pragma once

// The library writes no log of its own: it reports to the session.

#include "net/lorq/hooks.h"

#include <fmt/format.h>

namespace Lorq {

void report(ReportLevel level, fmt::string_view format, fmt::format_args arguments);

template <class... Arguments>
void reportInfo(fmt::format_string<const Arguments&...> format, const Arguments&... arguments) {
    report(ReportLevel::Info, format, fmt::make_format_args(arguments...));
}

template <class... Arguments>
void reportWarning(fmt::format_string<const Arguments&...> format, const Arguments&... arguments) {
    report(ReportLevel::Warning, format, fmt::make_format_args(arguments...));
}

template <class... Arguments>
void reportError(fmt::format_string<const Arguments&...> format, const Arguments&... arguments) {
    report(ReportLevel::Error, format, fmt::make_format_args(arguments...));
}

} // namespace Lorq
