#include "os/detached_start.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace os {
namespace {

/// posix_spawn's settings, released with it.
class SpawnAttributes {
public:
    SpawnAttributes() {
        ::posix_spawnattr_init(&attributes_);
        // A new program expects no blocked signals and the default handling of all, whatever the calling thread
        // blocks and whatever this process ignores; and a session of its own keeps it from the signals of this
        // one's terminal.
        sigset_t set;
        sigemptyset(&set);
        ::posix_spawnattr_setsigmask(&attributes_, &set);
        sigfillset(&set);
        ::posix_spawnattr_setsigdefault(&attributes_, &set);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
};

/// Holds nothing of its caller's, so it may outlive everything else; the process's exit ends it.
void reapWhenEnded(pid_t id) {
    try {
        std::thread([id] {
            while (::waitpid(id, nullptr, 0) == -1 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread to spare, the program still runs; once it ends it stays a zombie until this process ends.
    }
}

} // namespace

std::optional<qint64> startDetached(const QString& program, const QStringList& arguments) {
    // Everything the new process reads is made here, before it exists.
    std::vector<std::string> texts{QFile::encodeName(program).toStdString()};
    for (const QString& argument : arguments)
        texts.push_back(QFile::encodeName(argument).toStdString());
    std::vector<char*> vector;
    for (std::string& text : texts)
        vector.push_back(text.data());
    vector.push_back(nullptr);

    const SpawnAttributes attributes;
    pid_t id = 0;
    // The C library's spawn shares this process's memory with the new one until it runs the program, does nothing
    // there that takes a lock, and reports a program that cannot be run as a failure of the call.
    if (::posix_spawn(&id, vector[0], nullptr, attributes.get(), vector.data(), environ) != 0)
        return std::nullopt;
    reapWhenEnded(id);
    return id;
}

} // namespace os
