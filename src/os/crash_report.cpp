#include "os/crash_report.h"

#include <QDateTime>
#include <QFile>

#include <array>
#include <climits>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace os {
namespace {

struct FatalSignal {
    int number;
    std::string_view heading;
};

constexpr std::array<FatalSignal, 5> kFatalSignals{{
    {SIGSEGV, "SIGSEGV\n"},
    {SIGABRT, "SIGABRT\n"},
    {SIGBUS, "SIGBUS\n"},
    {SIGFPE, "SIGFPE\n"},
    {SIGILL, "SIGILL\n"},
}};
constexpr int kMaxFrames = 128;
constexpr size_t kHandlerStackSize = 128 * 1024;

// The handler may neither allocate nor lock, so all that it needs is prepared here.
std::array<char, PATH_MAX> reportPath;
std::array<char, kHandlerStackSize> handlerStack;

void writeText(int file, std::string_view text) {
    [[maybe_unused]] const ssize_t written = ::write(file, text.data(), text.size());
}

void reportAndRaise(int number) {
    if (const int file = ::open(reportPath.data(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600); file >= 0) {
        for (const FatalSignal& fatal : kFatalSignals) {
            if (fatal.number == number)
                writeText(file, fatal.heading);
        }
        std::array<void*, kMaxFrames> frames;
        ::backtrace_symbols_fd(frames.data(), ::backtrace(frames.data(), kMaxFrames), file);
        ::close(file);
    }
    writeText(STDERR_FILENO, "BreakpadQt crash\n");
    ::raise(number);
}

} // namespace

void installCrashReporter(const QString& folder) {
    const QString started = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    const QString path = QString("%1/crash-%2-%3.txt").arg(folder, started, QString::number(::getpid()));
    qstrncpy(reportPath.data(), QFile::encodeName(path), reportPath.size());

    // The first backtrace() loads the unwinder, which allocates.
    void* frame = nullptr;
    ::backtrace(&frame, 1);

    // A stack of its own lets the handler report an overflow of the GUI thread's stack. One that is in place already
    // serves as well, and is kept: a sanitizer gives each thread one, and frees it as that thread ends.
    stack_t current = {};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        const stack_t stack{.ss_sp = handlerStack.data(), .ss_flags = 0, .ss_size = handlerStack.size()};
        ::sigaltstack(&stack, nullptr);
    }

    struct sigaction action = {};
    action.sa_handler = reportAndRaise;
    action.sa_flags = static_cast<int>(SA_ONSTACK | SA_RESETHAND | SA_NODEFER);
    for (const FatalSignal& fatal : kFatalSignals)
        ::sigaction(fatal.number, &action, nullptr);
}

} // namespace os
