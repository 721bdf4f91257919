// A second process for the tests of base. The first argument says what it does.

#include "base/app_msg.h"
#include "base/global_config.h"
#include "base/local_socket.h"
#include "base/log.h"
#include "base/single_app.h"

#include <QCoreApplication>
#include <QLocalSocket>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication::setOrganizationName("korvane");
    QCoreApplication::setApplicationName("tessaline");
    QCoreApplication application(argc, argv);
    const QString role = application.arguments().value(1);

    if (role == "crash") {
        KVNGlobalConfig::instance();
        std::raise(SIGSEGV);
    } else if (role == "log-at-exit") {
        // Registered first, so it runs after the statics that the set-up creates have gone.
        std::atexit([] { LOG_INFO("last words"); });
        LogHolder::instance()->LoggerSetup(static_cast<int>(logging::Level::Info));
        return 0;
    } else if (role == "die-mid-frame") {
        QLocalSocket socket;
        if (connectToLocalName(socket, application.arguments().value(2))) {
            socket.write(frameMessage(QByteArray(1000, 'x')).left(500));
            socket.waitForBytesWritten();
            std::raise(SIGKILL);
        }
    } else if (role == "claim") {
        const bool first = SingleApp::instance()->claim() == SingleApp::Claim::First;
        std::puts(first ? "first" : "second");
        std::fflush(stdout);
        return first ? application.exec() : 0;
    } else if (role == "echo") {
        AppMsg* channel = AppMsg::instance(application.arguments().value(2));
        QObject::connect(channel, &AppMsg::hasMsg, channel, &AppMsg::sendMsg);
        return channel->start(ProgressMode::Client) ? application.exec() : 1;
    }
    return 1;
}
