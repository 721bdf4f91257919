# The few kinds of target that this project has. A target's sources are the files of its folder.

add_library(tessaline_options INTERFACE)
target_include_directories(tessaline_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tessaline_options INTERFACE Qt5::Core fmt::fmt Threads::Threads)

# tessaline_precompiled_header(<kind> HEADERS <header>... [LIBS <library>...])
# Targets share these, since a precompiled header takes longer to make than most sources take to compile.
function(tessaline_precompiled_header kind)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;LIBS")
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/empty.cpp CONTENT "\n")
    add_library(pch_${kind} STATIC EXCLUDE_FROM_ALL ${PROJECT_BINARY_DIR}/empty.cpp)
    target_link_libraries(pch_${kind} PUBLIC tessaline_options ${arg_LIBS})
    list(TRANSFORM arg_HEADERS REPLACE "(.+)" "<\\1>")
    target_precompile_headers(pch_${kind} PRIVATE ${arg_HEADERS})
endfunction()

set(core_headers
    algorithm atomic chrono condition_variable filesystem functional map memory mutex optional set string thread
    tuple unordered_map vector fmt/format.h
    QCoreApplication QDateTime QDir QFile QJsonArray QJsonDocument QJsonObject QPointer QTimer QUrl QVariant)
set(widget_headers
    QApplication QBoxLayout QDialog QLabel QLineEdit QMouseEvent QPainter QPainterPath QPushButton QScreen)

tessaline_precompiled_header(core HEADERS ${core_headers})
tessaline_precompiled_header(json HEADERS ${core_headers} nlohmann/json.hpp LIBS nlohmann_json::nlohmann_json)
tessaline_precompiled_header(widgets HEADERS ${core_headers} ${widget_headers} LIBS Qt5::Widgets)
tessaline_precompiled_header(test HEADERS ${core_headers} nlohmann/json.hpp gtest/gtest.h gmock/gmock.h
    LIBS GTest::gmock nlohmann_json::nlohmann_json)

# Gives a target its precompiled header, moc and libraries.
function(tessaline_configure target pch)
    target_link_libraries(${target} PUBLIC pch_${pch} ${ARGN})
    target_precompile_headers(${target} REUSE_FROM pch_${pch})
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    # CMake reruns moc only for the files it saw last time, and would miss one that was just added to the folder.
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
endfunction()

# tessaline_library(<name> <folder> PCH <kind> [FLAT] [ONLY <regex>] [EXCEPT <regex>] [LIBS <library>...])
# A static library of the sources in and below a folder; FLAT leaves out its sub-folders, ONLY keeps the matching ones.
function(tessaline_library name folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "FLAT" "PCH;ONLY;EXCEPT" "LIBS")
    set(glob GLOB_RECURSE)
    if(arg_FLAT)
        set(glob GLOB)
    endif()
    file(${glob} sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${folder}/*.h ${folder}/*.cpp)
    if(arg_ONLY)
        list(FILTER sources INCLUDE REGEX ${arg_ONLY})
    endif()
    if(arg_EXCEPT)
        list(FILTER sources EXCLUDE REGEX ${arg_EXCEPT})
    endif()
    if(NOT sources MATCHES "\\.cpp")
        list(APPEND sources ${PROJECT_BINARY_DIR}/empty.cpp)
    endif()
    add_library(${name} STATIC ${sources})
    tessaline_configure(${name} ${arg_PCH} ${arg_LIBS})
endfunction()

# tessaline_program(<name> SOURCES <file>... PCH <kind> [LIBS <library>...])
# An executable in bin/, with the embedded resources and the files that belong beside the program.
function(tessaline_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PCH" "SOURCES;LIBS")
    add_executable(${name} ${arg_SOURCES})
    tessaline_configure(${name} ${arg_PCH} tessaline_resources ${arg_LIBS})
endfunction()
