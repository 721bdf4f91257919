// The entry points that libFuzzer's main calls.

#include "tests/fuzz/fuzz.h"

#include <QCoreApplication>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // For the targets' Qt classes, and to find the test data beside the program.
    static const QCoreApplication application(*argc, *argv);
    fuzz::dropDebugMessages();
    // libFuzzer passes on the flags that begin with "--" without reading them.
    if (fuzz::writeSeedsIfAsked(*argc, *argv))
        std::exit(EXIT_SUCCESS);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::run({reinterpret_cast<const char*>(data), size});
    return 0;
}
