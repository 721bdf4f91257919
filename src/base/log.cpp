#include "base/log.h"

#include "base/global_config.h"

#include <QDate>
#include <QFile>

#include <atomic>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

namespace {

constexpr char kLoggerName[] = "ZUBKSpdLog";
constexpr char kPattern[] = "[%Y-%m-%d %H:%M:%S.%e][%l][tid:%t]:%v";
constexpr size_t kMaxFileSize = 30 * 1024 * 1024;
constexpr size_t kRotatedFiles = 10;
constexpr std::chrono::seconds kFlushInterval{10};

// Spares every message the lock of spdlog's registry.
std::atomic<spdlog::logger*> activeLogger;

spdlog::level::level_enum toSpdlog(logging::Level level) {
    const bool known = level >= logging::Level::Trace && level <= logging::Level::Critical;
    return known ? static_cast<spdlog::level::level_enum>(level) : spdlog::level::off;
}

} // namespace

void LogHolder::LoggerSetup(int level) {
    const QString name = QString("tessaline-%1.log").arg(QDate::currentDate().toString("yyyyMMdd"));
    const std::string path = QFile::encodeName(KVNGlobalConfig::instance()->logPath() + name).toStdString();
    try {
        const auto logger = spdlog::rotating_logger_mt(kLoggerName, path, kMaxFileSize, kRotatedFiles);
        logger->set_pattern(kPattern);
        logger->set_level(toSpdlog(static_cast<logging::Level>(level)));
        logger->flush_on(spdlog::level::warn);
        spdlog::flush_every(kFlushInterval);
        // The registry lets go of the logger at exit, while workers still write, so one reference is never released.
        static const auto* const kept = new auto(logger);
        activeLogger = kept->get();
    } catch (const spdlog::spdlog_ex& error) {
        qWarning("running without a log: %s", error.what());
    }
}

void LogHolder::flush() {
    if (spdlog::logger* logger = activeLogger)
        logger->flush();
}

namespace logging {

bool isEnabled(Level level) {
    const spdlog::logger* logger = activeLogger;
    return logger && logger->should_log(toSpdlog(level));
}

void writeFormatted(Level level, fmt::string_view format, fmt::format_args arguments) {
    if (spdlog::logger* logger = activeLogger)
        logger->log(toSpdlog(level), spdlog::string_view_t(fmt::vformat(format, arguments)));
}

} // namespace logging
