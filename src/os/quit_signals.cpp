#include "os/quit_signals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace os {
namespace {

constexpr std::array kQuitSignals{SIGTERM, SIGHUP, SIGINT};

// The handler does only what is safe there; the rest waits for the event loop, which the pipe wakes.
int pipeEnds[2] = {-1, -1};

void restoreDefaults() {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    for (const int number : kQuitSignals)
        ::sigaction(number, &action, nullptr);
}

void onQuitSignal(int number) {
    const int savedErrno = errno;
    // So that a second signal ends the process.
    restoreDefaults();
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

void installHandlers() {
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int number : kQuitSignals)
        ::sigaction(number, &action, nullptr);
}

} // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    if (pipeEnds[0] >= 0 || ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::readPipe);
    installHandlers();
}

QuitSignals::~QuitSignals() {
    if (!notifier_)
        return;
    restoreDefaults();
    delete notifier_;
    for (int& end : pipeEnds)
        ::close(std::exchange(end, -1));
}

void QuitSignals::readPipe() {
    unsigned char number = 0;
    while (::read(pipeEnds[0], &number, 1) == 1)
        emit received(number);
}

} // namespace os
