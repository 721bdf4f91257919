#include "tests/support/client/client.h"

#include "base/processes.h"
#include "os/processes.h"
#include "tests/support/desktop.h"
#include "tests/support/files.h"
#include "tests/support/wait.h"

#include <QDirIterator>

#include <map>

namespace test {
namespace {

constexpr char kPageLoaded[] = "[UI] main window web load end....";
constexpr char kSplashTitle[] = "Form";
constexpr char kMainPage[] = "/ai-agent-new/";
constexpr int kMaxIconWidth = 32;
/// Two points in the main window that its page covers, and how often the pointer may go between them.
constexpr QPoint kProbes[] = {{300, 300}, {310, 320}};
constexpr int kProbeMoves = 10;
/// What a page is made to hold for a moment to tell its renderer from the others, in KiB, and how much of it that
/// renderer must then have taken up. Memory, unlike processor time, does not depend on how busy the machine is, and
/// the other renderers do not take up that much at once.
constexpr qint64 kProbeKiB = 64 * 1024;
constexpr qint64 kLeastProbeKiB = kProbeKiB * 3 / 4;

void runToEnd(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
    ChildProcess process(program, arguments, environment);
    require([&] { return process.state() == QProcess::NotRunning; }, program.toStdString());
    if (process.exitCode() != 0)
        throw std::runtime_error(program.toStdString() + " failed; its errors are above");
}

/// The process's resident anonymous memory in KiB; 0 once it has gone.
qint64 anonymousKiB(qint64 process) {
    for (const QByteArray& line : readFile(QString("/proc/%1/status").arg(process)).split('\n')) {
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

Client::Client(sandbox::Sandbox& platform, const Options& options)
    : platform_(platform), program_(options.installed.isEmpty() ? home_.install("tessaline") : options.installed),
      launcher_(options.launcher),
      desktop_(options.ownDisplay ? std::make_unique<Desktop>(home_.environment()) : nullptr),
      withoutLocale_(options.withoutLocale), page_(debuggingPort_, kMainPage) {
    platform.configureClient(options.installed.isEmpty() ? home_.path("bin")
                                                         : home_.path("home/.local/share/korvane/tessaline"));
    platform.servePages(builtPath({}));
}

void Client::start(const QStringList& arguments) {
    process_.reset();
    process_ = launch(arguments);
}

std::unique_ptr<ChildProcess> Client::launch(const QStringList& arguments) const {
    auto process = std::make_unique<ChildProcess>();
    QProcessEnvironment environment = desktop_ ? desktop_->environment() : home_.environment();
    environment.insert("QTWEBENGINE_REMOTE_DEBUGGING", QString("127.0.0.1:%1").arg(debuggingPort_));
    if (withoutLocale_) {
        for (const QString& variable : environment.keys()) {
            if (variable.startsWith("LC_") || variable.startsWith("LANG"))
                environment.remove(variable);
        }
    }
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    if (launcher_.isEmpty())
        process->start(program_, arguments);
    else
        process->start(launcher_.front(), launcher_.mid(1) + QStringList{program_} + arguments);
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

std::unique_ptr<PageReader> Client::readPage(const QString& path) const {
    return std::make_unique<PageReader>(debuggingPort_, path);
}

qint64 Client::rendererOf(PageReader& page) const {
    std::map<qint64, qint64> before;
    for (const qint64 process : processes()) {
        if (readFile(QString("/proc/%1/cmdline").arg(process)).contains("--type=renderer"))
            before[process] = anonymousKiB(process);
    }
    // Filled, so that every page of it is resident once the call returns.
    page.evaluate(QString("globalThis.rendererProbe = new Uint8Array(%1 * 1024).fill(1), 0").arg(kProbeKiB));
    std::vector<qint64> grown;
    for (const auto& [process, kibibytes] : before) {
        if (anonymousKiB(process) - kibibytes >= kLeastProbeKiB)
            grown.push_back(process);
    }
    page.evaluate("delete globalThis.rendererProbe");
    if (grown.size() != 1)
        throw std::runtime_error(std::to_string(grown.size()) + " renderers took up what the page was made to hold");
    return grown.front();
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

void Client::saveScreen(const QString& name) const {
    const QString folder = qEnvironmentVariable("TESSALINE_SNAPSHOTS");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        runToEnd("scrot", {"--overwrite", folder + '/' + name + ".png"}, display());
}

QString Client::xdotool(const QStringList& arguments) const {
    return test::xdotool(arguments, display());
}

std::unique_ptr<ChildProcess> Client::keyboard() const {
    // Its commands come from standard input.
    return std::make_unique<ChildProcess>("xdotool", QStringList{"-"}, display());
}

void Client::click(const QString& element) {
    const nlohmann::json middle = page_.evaluate(QString(R"((() => {
        const element = %1;
        element.scrollIntoView({ block: 'nearest' });
        const box = element.getBoundingClientRect();
        if (box.width === 0 || box.height === 0) throw new Error('it is not shown');
        return [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];
    })())")
                                                     .arg(element));
    const QPoint at = pageOrigin() + QPoint(middle[0].get<int>(), middle[1].get<int>());
    xdotool({"mousemove", "--window", mainWindow(), QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

QPoint Client::pageOrigin() {
    if (pageOrigin_)
        return *pageOrigin_;
    // The page tells where the pointer went; the difference is the page's place in the window. The pointer goes to
    // and fro between two points, since a move may be reported late: a place counts only once two readings in a row
    // lie as far apart as the points.
    const auto pointerAfterMovingTo = [&](QPoint point, const nlohmann::json& before) {
        xdotool({"mousemove", "--window", mainWindow(), QString::number(point.x()), QString::number(point.y())});
        nlohmann::json seen;
        require([&] { return (seen = page_.evaluate("window.pointerAt ?? null")).is_array() && seen != before; },
                "the pointer in the page");
        return seen;
    };
    xdotool({"mousemove", "--window", mainWindow(), "1", "1"});
    page_.evaluate("addEventListener('mousemove', ({ clientX, clientY }) => (window.pointerAt = [clientX, clientY]))");
    nlohmann::json last;
    for (int move = 0; move < kProbeMoves; ++move) {
        const QPoint probe = kProbes[move % 2];
        const nlohmann::json seen = pointerAfterMovingTo(probe, last);
        const QPoint page(seen[0].get<int>(), seen[1].get<int>());
        if (!last.is_null() && page - QPoint(last[0].get<int>(), last[1].get<int>()) == probe - kProbes[1 - move % 2])
            return *(pageOrigin_ = probe - page);
        last = seen;
    }
    throw std::runtime_error("the page does not follow the pointer");
}

QString Client::mainWindow() const {
    // A search of the windows gives nothing when one of them goes during it, as the login window and the splash
    // screen do while the main window comes.
    QStringList ids;
    require([&] { return (ids = windows(kMainTitle)).size() == 1; }, "one main window");
    return ids.front();
}

void Client::typeLogin(const std::string& uid, const QString& password) {
    require([&] { return shows(kLoginTitle); }, "the login window");
    // The answer selects the first page once more, and then stores this setting.
    const QString settings = home_.path("home/.local/share/korvane/tessaline/cfg.dat");
    require([&] { return readFile(settings).contains("supportsmsm"); }, "the login window's configuration");
    const QString account = QString::fromStdString(platform_.world()->accounts.at(uid).mobile);
    runToEnd(builtPath("type-login"), {account, password}, display());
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
