#include "tests/support/runner.h"
#include "web/view/browser_startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    return test::runTests<QApplication>(argc, argv, test::Screen::Desktop, prepareBrowser);
}
