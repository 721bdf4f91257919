// From the start of the process until its window is painted on the screen, its browser has started as far as its
// profile, and the window answers again: on ours the login window, with the browser that the client starts once that
// window is painted, and the preparation for a sign-in that runs on the same thread after it; on the floor a bare
// window beside a bare browser profile.
//
// Both sides end at the profile, not at a page loaded, since ours loads no page before the sign-in: until Return its
// browser has no renderer, and it cannot be given a page from outside (the debugging port makes no new pages). What
// a first page costs on ours is in the sign-in benchmark's figures.

#include "bench/support/comparison.h"
#include "tests/support/client/client.h"
#include "tests/support/isolation.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QLabel>
#include <QTcpSocket>
#include <QWebEngineProfile>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <initializer_list>

namespace {

constexpr int kRounds = 9;
constexpr char kBareWindowSwitch[] = "--bare-window";
// Pixels between those compared, and how long a look at the browser may take.
constexpr int kPaintStride = 4;
constexpr int kPollMs = 5;
/// Of the drag protocol that both our client and the floor's window speak, through Qt.
constexpr long kDragVersion = 5;

/// The browser takes debugging connections once its first profile is made.
bool browserIsReady(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(kPollMs);
}

/// Hears from the X server when a window appears, and asks the window whether its program answers. Polling for the
/// window would load the machine and blur the figure.
class WindowWatch {
public:
    WindowWatch() {
        // A window may go before it is looked at, as a frame does that the window manager replaces; by default the
        // library ends the process on the error.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        XSelectInput(display(), DefaultRootWindow(display()), SubstructureNotifyMask);
        XSync(display(), False);
    }

    /// The window that has appeared, which may be the frame that the window manager puts round the program's own;
    /// 0 when none comes.
    Window waitForWindow() {
        XEvent event;
        while (nextEvent(event)) {
            if (event.type == MapNotify)
                return event.xmap.window;
        }
        return 0;
    }

    /// Whether the window shows more than one colour, which a window that has not been painted yet does not.
    bool isPainted(Window window) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display(), window, &attributes) || attributes.map_state != IsViewable ||
            attributes.width < 2)
            return false;
        // The library's destroyer is a macro.
        const auto destroy = [](XImage* image) { XDestroyImage(image); };
        const std::unique_ptr<XImage, decltype(destroy)> image(
            XGetImage(display(), window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap), destroy);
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

    /// Whether the window's program answers when asked, as a drag passing over the window asks, whether it would
    /// take a drop there: its GUI thread has got to the question, and would get to a key pressed now. A ping of the
    /// window manager's kind would do as well, but only the window manager hears its answer.
    bool answers(Window window) {
        int x = 0;
        int y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(display(), window, DefaultRootWindow(display()), 1, 1, &x, &y, &child))
            return false;
        tell(window, "XdndEnter", {static_cast<long>(dragSource_), kDragVersion << 24});
        tell(window, "XdndPosition",
             {static_cast<long>(dragSource_), 0, (static_cast<long>(x) << 16) | y, CurrentTime,
              static_cast<long>(XInternAtom(display(), "XdndActionCopy", False))});
        XFlush(display());
        const Atom status = XInternAtom(display(), "XdndStatus", False);
        XEvent answer;
        bool answered = false;
        while (!answered && nextEvent(answer)) {
            answered = answer.type == ClientMessage && answer.xclient.window == dragSource_ &&
                       answer.xclient.message_type == status;
        }
        tell(window, "XdndLeave", {static_cast<long>(dragSource_)});
        XSync(display(), False);
        return answered;
    }

    /// The window at or under `top` that the window manager manages, which it marks with WM_STATE; 0 while there is
    /// none.
    Window managed(Window top) {
        const Atom state = XInternAtom(display(), "WM_STATE", False);
        std::deque<Window> waiting{top};
        while (!waiting.empty()) {
            const Window window = waiting.front();
            waiting.pop_front();
            Atom type = None;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* value = nullptr;
            if (XGetWindowProperty(display(), window, state, 0, 0, False, AnyPropertyType, &type, &format, &items,
                                   &after, &value) == Success) {
                XFree(value);
                if (type != None)
                    return window;
            }
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(display(), window, &root, &parent, &children, &count)) {
                waiting.insert(waiting.end(), children, children + count);
                XFree(children);
            }
        }
        return 0;
    }

private:
    Display* display() const { return display_.get(); }

    /// A message of the drag protocol to the window, from the drag's source.
    void tell(Window window, const char* type, std::initializer_list<long> data) {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = window;
        message.xclient.message_type = XInternAtom(display(), type, False);
        message.xclient.format = 32;
        std::ranges::copy(data, message.xclient.data.l);
        XSendEvent(display(), window, False, NoEventMask, &message);
    }

    /// The next event of those that this connection hears of, waited for without polling; false when none comes.
    bool nextEvent(XEvent& event) {
        const QDeadlineTimer deadline(test::kPatience);
        pollfd connection{.fd = ConnectionNumber(display()), .events = POLLIN, .revents = 0};
        while (XPending(display()) == 0) {
            // The end of a child process, such as the last round's, interrupts the wait.
            const int ready = ::poll(&connection, 1, static_cast<int>(deadline.remainingTime()));
            if (ready == 0 || (ready < 0 && errno != EINTR))
                return false;
        }
        XNextEvent(display(), &event);
        return true;
    }

    const std::unique_ptr<Display, decltype(&XCloseDisplay)> display_{XOpenDisplay(nullptr), XCloseDisplay};
    /// Where the window sends its answers: a window that is never shown.
    const Window dragSource_ =
        XCreateWindow(display(), DefaultRootWindow(display()), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
};

/// The same end on both sides: the window painted and the browser's profile made, then the window answering.
void waitUntilReady(WindowWatch& watch, quint16 debuggingPort) {
    const Window top = watch.waitForWindow();
    bench::require(top != 0, "no window appeared");
    Window window = 0;
    bench::require(test::waitFor([&] {
                       return (window != 0 || (window = watch.managed(top)) != 0) && watch.isPainted(window) &&
                              browserIsReady(debuggingPort);
                   }),
                   "the window is painted and the browser started");
    bench::require(watch.answers(window), "the window answers");
}

double startClient(test::Client& client) {
    WindowWatch watch;
    const double time = bench::milliseconds([&] {
        client.start();
        waitUntilReady(watch, client.debuggingPort());
    });
    bench::require(client.shows(test::Client::kLoginTitle), "the window is not the login window");
    client.process().terminate();
    bench::require(test::waitFor([&] { return client.home().processes().empty(); }), "the client does not end");
    return time;
}

double startBareWindow() {
    const quint16 port = test::unusedPort();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QTWEBENGINE_REMOTE_DEBUGGING", QString("127.0.0.1:%1").arg(port));
    WindowWatch watch;
    std::optional<test::ChildProcess> bare;
    const double time = bench::milliseconds([&] {
        bare.emplace(QCoreApplication::applicationFilePath(), QStringList{kBareWindowSwitch}, environment);
        waitUntilReady(watch, port);
    });
    bare->terminate();
    bench::require(bare->waitForFinished(), "the bare window does not end");
    return time;
}

/// The floor's process: a bare window, and the browser started as far as the profile, as our client has its own.
int showBareWindow(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const QApplication application(argc, argv);
    const QWebEngineProfile profile("pages");
    QLabel window("<h1>Hello</h1>");
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], kBareWindowSwitch) == 0)
        return showBareWindow(argc, argv);
    return test::runIsolated(argc, argv, test::Screen::Desktop, [&] {
        const QCoreApplication application(argc, argv);
        sandbox::Sandbox platform;
        test::Client client(platform);
        bench::compare(
            "start", kRounds, [&] { return startClient(client); }, startBareWindow, "ms",
            "(to a window painted, the browser started as far as its profile, and the window answering: ours the "
            "login window, the floor a bare one)");
        return EXIT_SUCCESS;
    });
}
