// A second process for the tests of base. The first argument says what it does.

#include "base/app_msg.h"
#include "base/global_config.h"
#include "base/single_app.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication::setOrganizationName("korvane");
    QCoreApplication::setApplicationName("tessaline");
    QCoreApplication application(argc, argv);
    const QString role = application.arguments().value(1);

    if (role == "crash") {
        KVNGlobalConfig::instance();
        std::raise(SIGSEGV);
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
