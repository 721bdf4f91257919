// Writes into the file that its first argument names what it was started with, each field ended by a zero byte: its
// session's id, its working folder, the value of DETACHED_START_PROBE ("unset" without one), the signals that it
// blocks and that it ignores (as /proc gives them), then its arguments after the first. Then it ends.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

void writeField(std::FILE* file, const char* text) {
    std::fputs(text, file);
    std::fputc('\0', file);
}

/// The value of a line such as "SigBlk:\t0000000000000000" of the process's status.
void writeStatusField(std::FILE* file, const char* name) {
    char line[256] = {};
    std::FILE* status = std::fopen("/proc/self/status", "r");
    while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, name, std::strlen(name)) == 0) {
            line[std::strcspn(line, "\n")] = '\0';
            writeField(file, line + std::strlen(name) + 1);
            break;
        }
    }
    if (status != nullptr)
        std::fclose(status);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 1;
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr)
        return 1;
    std::fprintf(file, "%d", static_cast<int>(::getsid(0)));
    std::fputc('\0', file);
    char folder[4096] = {};
    writeField(file, ::getcwd(folder, sizeof folder) != nullptr ? folder : "");
    const char* probe = std::getenv("DETACHED_START_PROBE");
    writeField(file, probe != nullptr ? probe : "unset");
    writeStatusField(file, "SigBlk:");
    writeStatusField(file, "SigIgn:");
    for (int at = 2; at < argc; ++at)
        writeField(file, argv[at]);
    return std::fclose(file) == 0 ? 0 : 1;
}
