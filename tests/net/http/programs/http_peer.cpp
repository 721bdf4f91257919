// A fresh process that requests the URL in its first argument.

#include "net/http/http_request.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication::setOrganizationName("korvane");
    QCoreApplication::setApplicationName("tessaline");
    const QCoreApplication application(argc, argv);
    return KVNHttpRequest().SyncSendRequest(application.arguments().value(1).toStdString(), false, {}, {}, {}, 0) ? 0
                                                                                                                  : 1;
}
