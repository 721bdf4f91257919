// Linked into every program of a coverage build. The counts of the lines that ran are written by an exit handler,
// which _exit and _Exit skip, and the programs end that way on purpose, since their threads may still be at work;
// the linker sends those calls here, so that the counts are written first.

extern "C" {

void __gcov_dump();
[[noreturn]] void __real__exit(int status);
[[noreturn]] void __real__Exit(int status);

[[noreturn]] void __wrap__exit(int status) {
    __gcov_dump();
    __real__exit(status);
}

[[noreturn]] void __wrap__Exit(int status) {
    __gcov_dump();
    __real__Exit(status);
}
}
