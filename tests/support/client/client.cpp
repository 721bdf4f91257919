#include "tests/support/client/client.h"

#include "base/processes.h"
#include "os/processes.h"
#include "tests/support/desktop.h"
#include "tests/support/files.h"
#include "tests/support/wait.h"

#include <QDirIterator>

namespace test {
namespace {

constexpr char kPageLoaded[] = "[UI] main window web load end....";
constexpr char kSplashTitle[] = "Form";
constexpr int kMaxIconWidth = 32;

void require(const std::function<bool()>& condition, const std::string& what) {
    if (!waitFor(condition))
        throw std::runtime_error("gave up waiting for " + what);
}

void runToEnd(const QString& program, const QStringList& arguments) {
    ChildProcess process(program, arguments);
    require([&] { return process.state() == QProcess::NotRunning; }, program.toStdString());
    if (process.exitCode() != 0)
        throw std::runtime_error(program.toStdString() + " failed: " + process.readAllStandardError().toStdString());
}

} // namespace

Client::Client(sandbox::Sandbox& platform) : platform_(platform), program_(home_.install("tessaline")) {
    platform.configureClient(home_.path("bin"));
    platform.servePages(builtPath({}));
}

void Client::start(const QStringList& arguments) {
    process_.reset();
    process_ = launch(arguments);
}

std::unique_ptr<ChildProcess> Client::launch(const QStringList& arguments) const {
    auto process = std::make_unique<ChildProcess>();
    process->setProcessEnvironment(home_.environment());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program_, arguments);
    if (!process->waitForStarted())
        throw std::runtime_error("cannot start the client");
    return process;
}

std::set<qint64> Client::processes() const {
    const std::vector<qint64> inHome = home_.processes();
    std::set<qint64> ids(inHome.begin(), inHome.end());
    // The browser's processes overwrite the environment by which the home would know them.
    for (const os::Process& process : os::listProcesses().value_or(std::vector<os::Process>())) {
        if (getParentProcessId(process.id, process_->processId()))
            ids.insert(process.id);
    }
    return ids;
}

QStringList Client::windows(const QString& title) const {
    const QString pattern = title.isEmpty() ? ".*" : '^' + title + '$';
    const QString pid = QString::number(process_->processId());
    QStringList ids =
        xdotool({"search", "--all", "--onlyvisible", "--pid", pid, "--name", pattern}).split('\n', Qt::SkipEmptyParts);
    // The search ignores case, and a window without a title goes by the program's name.
    if (!title.isEmpty())
        ids.erase(std::remove_if(ids.begin(), ids.end(),
                                 [&](const QString& id) {
                                     return xdotool({"getwindowname", id}) != title;
                                 }),
                  ids.end());
    return ids;
}

QString Client::trayIcon() const {
    for (const QString& id : windows()) {
        if (windowGeometry(id).width() <= kMaxIconWidth)
            return id;
    }
    return {};
}

void Client::saveScreen(const QString& name) {
    const QString folder = qEnvironmentVariable("TESSALINE_SNAPSHOTS");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        runToEnd("scrot", {"--overwrite", folder + '/' + name + ".png"});
}

void Client::typeLogin(const std::string& uid, const QString& password) {
    require([&] { return shows(kLoginTitle); }, "the login window");
    // The answer selects the first page once more, and then stores this setting.
    const QString settings = home_.path("home/.local/share/korvane/tessaline/cfg.dat");
    require([&] { return readFile(settings).contains("supportsmsm"); }, "the login window's configuration");
    const QString account = QString::fromStdString(platform_.world()->accounts.at(uid).mobile);
    runToEnd(builtPath("type-login"), {account, password});
}

void Client::waitForPage() {
    require([&] { return log().count(kPageLoaded) > pagesLoaded_; }, "the page");
    ++pagesLoaded_;
    require([&] { return shows(kMainTitle) && !shows(kSplashTitle); }, "the end of the splash screen");
}

void Client::signIn(const std::string& uid) {
    typeLogin(uid);
    waitForPage();
}

QByteArray Client::log() const {
    QByteArray text;
    for (QDirIterator file(home_.path("home"), {"*.log"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         file.hasNext();) {
        // The browser's storage has journals with the same suffix.
        if (const QString path = file.next(); path.contains("/log/") || path.endsWith("/cef.log"))
            text += readFile(path);
    }
    return text;
}

} // namespace test
