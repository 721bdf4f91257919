// From the start of the process until the login window is on the screen, against a bare browser view's first page.

#include "bench/bare_view.h"
#include "bench/support/comparison.h"
#include "tests/support/client/client.h"
#include "tests/support/isolation.h"
#include "tests/support/wait.h"

#include <X11/Xlib.h>
#include <poll.h>

namespace {

constexpr int kRounds = 9;

/// Hears from the X server when a window appears. Polling for that would load the machine and blur the figure.
class WindowWatch {
public:
    WindowWatch() {
        XSelectInput(display_.get(), DefaultRootWindow(display_.get()), SubstructureNotifyMask);
        XSync(display_.get(), False);
    }

    bool waitForWindow() {
        pollfd connection{.fd = ConnectionNumber(display_.get()), .events = POLLIN, .revents = 0};
        for (XEvent event; !XCheckTypedEvent(display_.get(), MapNotify, &event);) {
            if (::poll(&connection, 1, static_cast<int>(test::kPatience.count())) <= 0)
                return false;
        }
        return true;
    }

private:
    const std::unique_ptr<Display, decltype(&XCloseDisplay)> display_{XOpenDisplay(nullptr), XCloseDisplay};
};

double startClient(test::Client& client) {
    WindowWatch watch;
    const double time = bench::milliseconds([&] {
        client.start();
        bench::require(watch.waitForWindow(), "no window appeared");
    });
    bench::require(client.shows(test::Client::kLoginTitle), "the window is not the login window");
    client.process().terminate();
    bench::require(test::waitFor([&] { return client.home().processes().empty(); }), "the client does not end");
    return time;
}

double startBareView() {
    std::optional<test::ChildProcess> view;
    return bench::milliseconds([&] {
        view.emplace(QCoreApplication::applicationFilePath(), QStringList{bench::kBareViewSwitch});
        bench::require(view->nextLine() == "loaded", "the bare view has no page");
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], bench::kBareViewSwitch) == 0)
        return bench::showBareView(argc, argv);
    return test::runIsolated(argc, argv, test::Screen::Desktop, [&] {
        const QCoreApplication application(argc, argv);
        sandbox::Sandbox platform;
        test::Client client(platform);
        bench::compare(
            "start", kRounds, [&] { return startClient(client); }, startBareView);
        return EXIT_SUCCESS;
    });
}
