#pragma once

#include "base/singleton.h"

#include <QByteArray>
#include <QRect>
#include <QString>

#include <fmt/format.h>

/// Sets up the process's one log file. Messages logged before that are dropped.
class LogHolder : public KVNS::Singleton<LogHolder> {
public:
    /// The level is 0 (trace) to 5 (critical); anything else turns the log off.
    void LoggerSetup(int level);
    void flush();
};

namespace logging {

enum class Level { Trace, Debug, Info, Warning, Error, Critical, Off };

bool isEnabled(Level level);
void writeFormatted(Level level, fmt::string_view format, fmt::format_args arguments);

template <class... Arguments>
void write(Level level, fmt::format_string<const Arguments&...> format, const Arguments&... arguments) {
    writeFormatted(level, format, fmt::make_format_args(arguments...));
}

} // namespace logging

template <>
struct fmt::formatter<QByteArray> : fmt::formatter<fmt::string_view> {
    auto format(const QByteArray& bytes, format_context& context) const {
        return formatter<string_view>::format({bytes.constData(), static_cast<size_t>(bytes.size())}, context);
    }
};

template <>
struct fmt::formatter<QString> : fmt::formatter<QByteArray> {
    auto format(const QString& text, format_context& context) const {
        return formatter<QByteArray>::format(text.toUtf8(), context);
    }
};

template <>
struct fmt::formatter<QPoint> : fmt::formatter<fmt::string_view> {
    auto format(const QPoint& point, format_context& context) const {
        return fmt::format_to(context.out(), "({}, {})", point.x(), point.y());
    }
};

template <>
struct fmt::formatter<QSize> : fmt::formatter<fmt::string_view> {
    auto format(const QSize& size, format_context& context) const {
        return fmt::format_to(context.out(), "{}x{}", size.width(), size.height());
    }
};

template <>
struct fmt::formatter<QRect> : fmt::formatter<fmt::string_view> {
    auto format(const QRect& rect, format_context& context) const {
        return fmt::format_to(context.out(), "{} {}", rect.topLeft(), rect.size());
    }
};

// LOG_INFO("[Login] signed in as {}", name). Macros, so that a dropped message does not evaluate its arguments.
#define LOG_AT(level, ...) (::logging::isEnabled(level) ? ::logging::write(level, __VA_ARGS__) : void())
#define LOG_TRACE(...) LOG_AT(::logging::Level::Trace, __VA_ARGS__)
#define LOG_DEBUG(...) LOG_AT(::logging::Level::Debug, __VA_ARGS__)
#define LOG_INFO(...) LOG_AT(::logging::Level::Info, __VA_ARGS__)
#define LOG_WARN(...) LOG_AT(::logging::Level::Warning, __VA_ARGS__)
#define LOG_ERROR(...) LOG_AT(::logging::Level::Error, __VA_ARGS__)
#define LOG_CRITICAL(...) LOG_AT(::logging::Level::Critical, __VA_ARGS__)
