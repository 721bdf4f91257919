#include "tests/support/desktop.h"

#include "tests/support/wait.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <X11/Xlib.h>
#include <iostream>
#include <stdexcept>
#include <unistd.h>

namespace test {
namespace {

/// Compositors and trays announce that they are ready by taking an X selection.
void waitForSelectionOwner(const QString& displayName, const char* selection) {
    const std::unique_ptr<Display, decltype(&XCloseDisplay)> display(XOpenDisplay(qPrintable(displayName)),
                                                                     XCloseDisplay);
    const auto owned = [&] {
        return XGetSelectionOwner(display.get(), XInternAtom(display.get(), selection, False)) != None;
    };
    if (!display || !waitFor(owned))
        throw std::runtime_error(std::string("nobody took the selection ") + selection);
}

} // namespace

Desktop::Desktop(const QProcessEnvironment& environment)
    : environment_(environment), server_("Xvfb", {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-dpi", "96",
                                                  "-nolisten", "tcp", "-noreset", "-extension", "GLX"}) {
    const QString display = ':' + server_.nextLine();
    environment_.insert("DISPLAY", display);
    environment_.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    environment_.insert("QT_QUICK_BACKEND", "software");
    environment_.insert("QT_XCB_GL_INTEGRATION", "none");
    if (::geteuid() == 0)
        environment_.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");

    windowManager_ = std::make_unique<ChildProcess>("openbox", QStringList{"--startup", "echo ready"}, environment_);
    for (QByteArray line; line != "ready"; line = windowManager_->nextLine()) {
        if (windowManager_->state() == QProcess::NotRunning)
            throw std::runtime_error("the window manager did not start");
    }
    compositor_ = std::make_unique<ChildProcess>("xcompmgr", QStringList{}, environment_);
    waitForSelectionOwner(display, "_NET_WM_CM_S0");
}

Tray::Tray() : process_("trayer", {"--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "200"}) {
    waitForSelectionOwner(qEnvironmentVariable("DISPLAY"), "_NET_SYSTEM_TRAY_S0");
}

QString xdotool(const QStringList& arguments, const QProcessEnvironment& display) {
    // A search looks at every window, and a window that goes away while it looks ends it with an X error and no
    // output, just as when nothing matches. Only a search that ran to the end says that no window matches.
    constexpr int kSearchAttempts = 5;
    const bool isSearch = arguments.value(0) == "search";
    for (int attempt = 1;; ++attempt) {
        ChildProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.setProcessEnvironment(display);
        process.start("xdotool", arguments);
        if (!process.waitForStarted())
            throw std::runtime_error("cannot start xdotool");
        if (!waitFor([&] { return process.state() == QProcess::NotRunning; }))
            throw std::runtime_error("xdotool hangs: " + arguments.join(' ').toStdString());
        const QByteArray errors = process.readAllStandardError();
        std::cerr << errors.constData();
        if (!isSearch || !errors.contains("X Error"))
            return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        if (attempt == kSearchAttempts)
            throw std::runtime_error("xdotool fails: " + arguments.join(' ').toStdString());
    }
}

QRect windowGeometry(const QString& window) {
    const QString shell = xdotool({"getwindowgeometry", "--shell", window});
    const auto value = [&](const QString& key) { return shell.section(key + '=', 1).section('\n', 0, 0).toInt(); };
    return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
}

QImage grabScreen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

int countNear(const QImage& picture, QRgb color) {
    constexpr int kTolerance = 2;
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            count += std::max({qAbs(qRed(pixel) - qRed(color)), qAbs(qGreen(pixel) - qGreen(color)),
                               qAbs(qBlue(pixel) - qBlue(color))}) <= kTolerance;
        }
    }
    return count;
}

void saveSnapshot(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("TESSALINE_SNAPSHOTS");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        widget.grab().save(folder + '/' + name + ".png");
}

} // namespace test
