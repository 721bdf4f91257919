#include "screenshot/tools_process.h"

int main(int argc, char** argv) {
    return runToolsProcess(argc, argv);
}
