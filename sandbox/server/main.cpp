// tessaline-sandbox [--account=showcase|large|tenth] [--latency-ms=N] [program folder ...]: runs the stand-in platform
// until it is told to end, and points the app.dat in each of the folders at it. The large account gives the employee
// 2,000 chats and 50,000 colleagues, the tenth a tenth of that; the latency holds every answer and push that long.
// While it runs, these URLs make it act:
//
//     /sandbox/notice?uid=&text=    /sandbox/command?uid=&text=    push to that user's client
//     /sandbox/letter?uid=&text=                                   put a notice into that user's message box
//     /sandbox/package?version=     /sandbox/installer?version=    offer an update at the next check

#include "sandbox/server/sandbox.h"
#include "sandbox/server/world/generator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <fmt/format.h>

namespace {

const char* kindOf(const sandbox::Account& account) {
    if (account.orgIds.empty())
        return "personal only";
    return account.isAdministrator ? "administrator" : account.isRobot ? "answers by itself" : "enterprise";
}

/// Lets whoever tries the client out play the platform's part, with a browser or curl.
void serveControls(sandbox::Sandbox& platform) {
    using Request = sandbox::HttpRequest;
    const auto control = [&](const std::string& name, std::function<void(const Request&)> action) {
        platform.http().route("/sandbox/" + name, [action = std::move(action)](const Request& request) {
            action(request);
            return sandbox::HttpResponse::success();
        });
    };
    control("notice", [&](const Request& request) {
        platform.pushChannel().pushNotice(request.parameter("uid"), "沙盒", request.parameter("text"), {});
    });
    control("letter", [&](const Request& request) {
        platform.desk().post(request.parameter("uid"), "沙盒", request.parameter("text"));
    });
    control("command", [&](const Request& request) {
        platform.pushChannel().pushMobileCommand(request.parameter("uid"), "mobile", request.parameter("text"));
    });
    control("package", [&](const Request& request) {
        const std::string version = request.parameter("version");
        const QString agent = QCoreApplication::applicationDirPath() + "/sandbox/agent";
        platform.releases().offerPackage(version, sandbox::Releases::packAgent(agent, version));
    });
    control("installer", [&](const Request& request) {
        const std::string version = request.parameter("version");
        platform.releases().offerInstaller(version, sandbox::Releases::packInstaller(version));
    });
}

void printSmsCode(const std::string& phone, const std::string& code) {
    fmt::print("SMS to {}: {}\n", phone, code);
    std::fflush(stdout);
}

struct Settings {
    std::optional<sandbox::AccountSize> account;
    std::chrono::milliseconds latency{0};
    QStringList programFolders;
};

Settings settingsFrom(const QCoreApplication& application) {
    QCommandLineParser parser;
    const QCommandLineOption account("account", "showcase, large or tenth", "size", "showcase");
    const QCommandLineOption latency("latency-ms", "how long each answer is held", "milliseconds", "0");
    parser.addHelpOption();
    parser.addOptions({account, latency});
    parser.addPositionalArgument("folder", "a client's program folder, whose app.dat is pointed here");
    parser.process(application);

    static const std::map<QString, std::optional<sandbox::AccountSize>> kSizes{
        {"showcase", std::nullopt}, {"large", sandbox::kLargeAccount}, {"tenth", sandbox::kTenthAccount}};
    bool isNumber = false;
    const int latencyMs = parser.value(latency).toInt(&isNumber);
    if (!kSizes.contains(parser.value(account)) || !isNumber || latencyMs < 0)
        throw std::invalid_argument("--account takes showcase, large or tenth, and --latency-ms a number");
    return {kSizes.at(parser.value(account)), std::chrono::milliseconds(latencyMs), parser.positionalArguments()};
}

void introduce(sandbox::Sandbox& platform) {
    fmt::print("The sandbox serves {} and RPC port {}.\nAccounts, all with the password {}:\n", platform.http().url(),
               platform.rpc().port(), sandbox::kPassword);
    const auto world = platform.world();
    int colleagues = 0;
    for (const auto& [uid, account] : world->accounts) {
        if (sandbox::isGeneratedColleague(account))
            ++colleagues;
        else
            fmt::print("  {}  {}  ({})\n", account.mobile, account.name, kindOf(account));
    }
    if (colleagues > 0)
        fmt::print("  and {} of the employee's colleagues\n", colleagues);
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
    const Settings settings = settingsFrom(application);
    sandbox::Sandbox platform({.recording = false});
    if (settings.account)
        sandbox::generateAccount(*platform.world(), *settings.account);
    else
        sandbox::addShowcase(*platform.world());
    platform.setLatency(settings.latency);
    for (const QString& folder : settings.programFolders)
        platform.configureClient(folder);
    platform.servePages(application.applicationDirPath());
    serveControls(platform);
    platform.smsCodes().onSent(printSmsCode);
    introduce(platform);

    int received = 0;
    return ::sigwait(&endings, &received);
} catch (const std::exception& error) {
    fmt::print(stderr, "tessaline-sandbox: {}\n", error.what());
    return EXIT_FAILURE;
}
