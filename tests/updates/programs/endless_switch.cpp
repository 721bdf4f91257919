// Switches from one package to the next until it is killed. The arguments name the organisation and the application
// whose data directory it works in.

#include "base/files.h"
#include "updates/resource_upgrade_helper.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    QApplication::setOrganizationName(argv[1]);
    QApplication::setApplicationName(argv[2]);
    const QString staged = KVNJSResourceUpgradeHelper::stagingDistPath();
    while (makePath(staged) && writeWholeFile(staged + "/manifest.json", R"({"version":"2.0.0"})") &&
           KVNJSResourceUpgradeHelper::instance()->replaceResources()) {
        std::puts("switched");
        std::fflush(stdout);
    }
    return EXIT_FAILURE;
}
