// tessaline-sandbox [program folder ...]: runs the stand-in platform until it is told to end, and points the
// app.dat in each of the folders at it.

#include "sandbox/server/sandbox.h"
#include "sandbox/server/world/generator.h"

#include <QCoreApplication>

#include <csignal>
#include <fmt/format.h>

namespace {

const char* kindOf(const sandbox::Account& account) {
    if (account.orgIds.empty())
        return "personal only";
    return account.isAdministrator ? "administrator" : account.isRobot ? "answers by itself" : "enterprise";
}

void introduce(sandbox::Sandbox& platform) {
    fmt::print("The sandbox serves {} and RPC port {}.\nAccounts, all with the password {}:\n", platform.http().url(),
               platform.rpc().port(), sandbox::kPassword);
    const auto world = platform.world();
    for (const auto& [uid, account] : world->accounts)
        fmt::print("  {}  {}  ({})\n", account.mobile, account.name, kindOf(account));
    fmt::print("ready\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) try {
    // Blocked before any thread starts, so that only sigwait() gets them.
    sigset_t endings;
    ::sigemptyset(&endings);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaddset(&endings, signal);
    ::pthread_sigmask(SIG_BLOCK, &endings, nullptr);

    const QCoreApplication application(argc, argv);
    sandbox::Sandbox platform({.recording = false});
    sandbox::addShowcase(*platform.world());
    for (const QString& folder : application.arguments().mid(1))
        platform.configureClient(folder);
    introduce(platform);

    int received = 0;
    return ::sigwait(&endings, &received);
} catch (const std::exception& error) {
    fmt::print(stderr, "tessaline-sandbox: {}\n", error.what());
    return EXIT_FAILURE;
}
