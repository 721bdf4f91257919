#include "tests/support/home.h"

#include "tests/support/files.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <unistd.h>

namespace test {
namespace {

constexpr struct {
    const char* variable;
    const char* folder;
} kFolders[] = {
    {"HOME", "home"},
    {"XDG_DATA_HOME", "home/.local/share"},
    {"XDG_CONFIG_HOME", "home/.config"},
    {"XDG_CACHE_HOME", "home/.cache"},
    {"XDG_RUNTIME_DIR", "run"},
    {"TMPDIR", "tmp"},
};

// Nothing of the developer's own desktop or network may reach a test.
constexpr const char* kHiddenVariables[] = {
    "http_proxy", "https_proxy", "all_proxy",           "no_proxy",        "HTTP_PROXY",      "HTTPS_PROXY",
    "ALL_PROXY",  "NO_PROXY",    "XDG_CURRENT_DESKTOP", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR",
};

} // namespace

Home::Home() : root_(QDir::temp().filePath("tsl-XXXXXX")) {
    for (const auto& entry : kFolders)
        QDir().mkpath(path(entry.folder));
    QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QDir().mkpath(path("bin"));
    for (const QString& name : QDir(builtPath({})).entryList({"*.dat"}))
        QFile::copy(builtPath(name), path("bin/" + name));
}

Home::~Home() {
    for (const qint64 pid : processes())
        ::kill(static_cast<pid_t>(pid), SIGKILL);
}

QString Home::path(const QString& name) const {
    return root_.filePath(name);
}

QString Home::install(const QString& program) const {
    const QString source = builtPath(program);
    QString target = path("bin/" + program);
    if (::link(QFile::encodeName(source), QFile::encodeName(target)) != 0)
        QFile::copy(source, target);
    return target;
}

QProcessEnvironment Home::environment() const {
    auto environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : kHiddenVariables)
        environment.remove(variable);
    for (const auto& entry : kFolders)
        environment.insert(entry.variable, path(entry.folder));
    environment.insert("TESSALINE_BIN_DIR", builtPath({}));
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    environment.insert("LC_ALL", "C.UTF-8");
    return environment;
}

std::vector<qint64> Home::processes() const {
    const QByteArray marker = "HOME=" + QFile::encodeName(path());
    std::vector<qint64> pids;
    for (const QString& entry : QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs)) {
        if (readFile("/proc/" + entry + "/environ").contains(marker))
            pids.push_back(entry.toLongLong());
    }
    return pids;
}

} // namespace test
