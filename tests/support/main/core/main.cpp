#include "tests/support/runner.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    return test::runTests<QCoreApplication>(argc, argv, test::Screen::Headless);
}
