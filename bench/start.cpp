// From the start of the process until the login window is painted on the screen and the browser is ready to show a
// page, against a bare browser view started from scratch up to its first page.

#include "bench/bare_view.h"
#include "bench/support/comparison.h"
#include "tests/support/client/client.h"
#include "tests/support/isolation.h"
#include "tests/support/wait.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

namespace {

constexpr int kRounds = 9;
// Pixels between those compared, and how long a look at the browser may take.
constexpr int kPaintStride = 4;
constexpr int kPollMs = 5;

/// The browser takes debugging connections once it has started.
bool browserIsReady(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(kPollMs);
}

/// Hears from the X server when a window appears. Polling for that would load the machine and blur the figure.
class WindowWatch {
public:
    WindowWatch() {
        XSelectInput(display_.get(), DefaultRootWindow(display_.get()), SubstructureNotifyMask);
        XSync(display_.get(), False);
    }

    /// The window that has appeared, or 0.
    Window waitForWindow() {
        pollfd connection{.fd = ConnectionNumber(display_.get()), .events = POLLIN, .revents = 0};
        XEvent event;
        while (!XCheckTypedEvent(display_.get(), MapNotify, &event)) {
            if (::poll(&connection, 1, static_cast<int>(test::kPatience.count())) <= 0)
                return 0;
        }
        return event.xmap.window;
    }

    /// Whether the window shows more than one colour, which a window that has not been painted yet does not.
    bool isPainted(Window window) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display_.get(), window, &attributes) || attributes.width < 2)
            return false;
        // The library's destroyer is a macro.
        const auto destroy = [](XImage* image) { XDestroyImage(image); };
        const std::unique_ptr<XImage, decltype(destroy)> image(
            XGetImage(display_.get(), window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap), destroy);
        if (!image)
            return false;
        const unsigned long first = XGetPixel(image.get(), 0, 0);
        for (int y = 0; y < attributes.height; y += kPaintStride) {
            for (int x = 0; x < attributes.width; x += kPaintStride) {
                if (XGetPixel(image.get(), x, y) != first)
                    return true;
            }
        }
        return false;
    }

private:
    const std::unique_ptr<Display, decltype(&XCloseDisplay)> display_{XOpenDisplay(nullptr), XCloseDisplay};
};

double startClient(test::Client& client) {
    WindowWatch watch;
    const double time = bench::milliseconds([&] {
        client.start();
        const Window window = watch.waitForWindow();
        bench::require(window != 0, "no window appeared");
        bench::require(test::waitFor([&] { return watch.isPainted(window) && browserIsReady(client.debuggingPort()); }),
                       "the window is painted and the browser ready");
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
