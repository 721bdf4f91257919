# Language level, warnings, sanitizers, and the tools that keep the build quick.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# moc needs no other library to be built first; waiting for them would serialise the whole build.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

add_compile_options(-fPIC -Wall -Wextra -Werror -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports these falsely inside std::string, std::optional and std::vector when it optimises.
    add_compile_options(-Wno-restrict -Wno-maybe-uninitialized -Wno-stringop-overflow -Wno-array-bounds)
else()
    # The sources silence some of GCC's warnings by name, and Clang does not know all those names.
    add_compile_options(-Wno-unknown-warning-option)
endif()

set(TESSALINE_SANITIZERS "" CACHE STRING "A value for -fsanitize, such as address,undefined")
if(TESSALINE_SANITIZERS)
    add_compile_options(-fsanitize=${TESSALINE_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${TESSALINE_SANITIZERS})
    # Crypto++ and Asio use fences, which ThreadSanitizer ignores; GCC warns of each one.
    add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-tsan>)
endif()

# Coverage for libFuzzer in every library; only the fuzz programs link its main.
option(TESSALINE_FUZZER "Build the programs of tests/fuzz for libFuzzer (needs clang)" OFF)
if(TESSALINE_FUZZER)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# A coverage build compiles with --coverage (see the preset); this has every program write its counts even where it
# ends with _exit.
option(TESSALINE_COVERAGE "Write the coverage counts of programs that end with _exit too" OFF)
if(TESSALINE_COVERAGE)
    add_library(tessaline_coverage_exit OBJECT ${CMAKE_CURRENT_LIST_DIR}/coverage_exit.cpp)
    add_link_options(-Wl,--wrap=_exit -Wl,--wrap=_Exit)
    link_libraries(tessaline_coverage_exit)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    # The sloppiness lets ccache serve sources that use a precompiled header.
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        CCACHE_DEPEND=1 ${CCACHE_PROGRAM})
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
    add_link_options(-fuse-ld=mold)
endif()
