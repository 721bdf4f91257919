#include "os/fonts.h"

#include <fontconfig/fontconfig.h>

#include <thread>

namespace os {
namespace {

/// Joined, too, by a process that ends through its static objects.
std::jthread& reader() {
    static std::jthread thread;
    return thread;
}

} // namespace

void readFontConfigurationInBackground() {
    reader() = std::jthread([] { FcInit(); });
}

void waitForFontConfiguration() {
    if (reader().joinable())
        reader().join();
}

} // namespace os
