#pragma once

#include "sandbox/server/sandbox.h"
#include "sandbox/server/world/generator.h"
#include "tests/support/child_process.h"
#include "tests/support/client/page_reader.h"
#include "tests/support/desktop.h"
#include "tests/support/home.h"

#include <QPoint>

#include <memory>
#include <optional>
#include <set>

namespace test {

/// The real executable, installed in a Home of its own and pointed at a sandbox. It is driven from outside, through
/// the X server, and seen through its windows, its log, its main page and what it asks of the sandbox.
class Client {
public:
    static constexpr char kLoginTitle[] = "登录";
    static constexpr char kMainTitle[] = "Tessaline";

    struct Options {
        /// On an X display of its own rather than the test's, so that its focus and pointer are its own too.
        bool ownDisplay = false;
        /// A command that runs the program, which it gets with its arguments at the end, in the same process.
        QStringList launcher;
        /// With no locale at all, as in a bare container.
        bool withoutLocale = false;
        /// An installed program to run, such as one that a package unpacked, rather than the built one. Its app.dat
        /// stays as it is: the sandbox goes into the user's own.
        QString installed;
    };

    /// Also makes the sandbox serve its pages.
    Client(sandbox::Sandbox& platform, const Options& options);
    explicit Client(sandbox::Sandbox& platform) : Client(platform, Options()) {}

    const Home& home() const { return home_; }
    /// The one that `start` made last.
    ChildProcess& process() { return *process_; }

    /// Ends the process of an earlier call first.
    void start(const QStringList& arguments = {});
    /// Another process of the same installation, beside the first.
    std::unique_ptr<ChildProcess> launch(const QStringList& arguments = {}) const;

    /// Those that belong to it at this moment: its own, its descendants and the detached ones.
    std::set<qint64> processes() const;

    /// The X ids of the visible windows with that title, or of all.
    QStringList windows(const QString& title = {}) const;
    bool shows(const QString& title) const { return !windows(title).isEmpty(); }
    /// The X id of the icon in the tray; empty while there is none.
    QString trayIcon() const;
    /// Saves its whole display as <name>.png in the folder named by TESSALINE_SNAPSHOTS, when that is set.
    void saveScreen(const QString& name) const;

    /// Real input on its display, as in xdotool({"key", "Return"}); gives what the command printed.
    QString xdotool(const QStringList& arguments) const;
    /// An xdotool that runs the commands written to it a line at a time, as in "key a\n", for input whose moment is
    /// timed: starting a program for each would come between the moment and the input.
    std::unique_ptr<ChildProcess> keyboard() const;
    /// The page of the main window.
    PageReader& page() { return page_; }
    /// Where its browser takes debugging connections, once it runs.
    quint16 debuggingPort() const { return debuggingPort_; }
    /// The last page shown whose URL has that path.
    std::unique_ptr<PageReader> readPage(const QString& path) const;
    /// The id of the renderer process that runs the page: the one that takes up what the page is made to hold for a
    /// moment.
    qint64 rendererOf(PageReader& page) const;
    /// Moves the pointer to the middle of the element of the main page that the expression gives, and clicks it.
    /// Throws when the element is missing or not shown.
    void click(const QString& element);

    // These throw when what they wait for does not come.

    /// Waits for the login window, fills in its password page and presses Return.
    void typeLogin(const std::string& uid, const QString& password = sandbox::kPassword);
    /// Until one more main window has loaded its page than at the last call, and is no longer covered.
    void waitForPage();
    void signIn(const std::string& uid = sandbox::kEmployee);

    /// All its logs, as far as they are written: lines below a warning wait for a page to load, or for the exit.
    QByteArray log() const;

private:
    QProcessEnvironment display() const {
        return desktop_ ? desktop_->environment() : QProcessEnvironment::systemEnvironment();
    }
    /// The X id of the main window; throws unless there comes to be exactly one.
    QString mainWindow() const;
    /// Where the page's top left corner is in the main window.
    QPoint pageOrigin();

    sandbox::Sandbox& platform_;
    Home home_;
    const QString program_;
    const QStringList launcher_;
    const std::unique_ptr<Desktop> desktop_;
    const bool withoutLocale_;
    const quint16 debuggingPort_ = unusedPort();
    PageReader page_;
    std::optional<QPoint> pageOrigin_;
    std::unique_ptr<ChildProcess> process_;
    int pagesLoaded_ = 0;
};

} // namespace test
