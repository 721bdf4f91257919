# Every library comes from a Debian package in scripts/packages.txt.

find_package(Qt5 5.15 REQUIRED COMPONENTS
    Core Gui Widgets Network DBus WebSockets Svg X11Extras WebChannel WebEngineWidgets Test)
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(CURL REQUIRED)
find_package(fmt REQUIRED)
find_package(GTest REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(spdlog REQUIRED)
find_package(ZLIB REQUIRED)

find_package(PkgConfig REQUIRED)
pkg_check_modules(CryptoPP REQUIRED IMPORTED_TARGET libcrypto++)
pkg_check_modules(Fontconfig REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(Gumbo REQUIRED IMPORTED_TARGET gumbo)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11 xcb xcb-keysyms xscrnsaver)

# The browser loads the system's SQLite. Linked dynamically, the two would bind to each other's
# symbols and crash, so SQLCipher is linked statically and its symbols are hidden.
find_path(SQLCIPHER_INCLUDE_DIR sqlcipher/sqlite3.h REQUIRED)
add_library(SQLCipher INTERFACE IMPORTED)
target_compile_definitions(SQLCipher INTERFACE SQLITE_HAS_CODEC)
target_include_directories(SQLCipher INTERFACE ${SQLCIPHER_INCLUDE_DIR}/sqlcipher)
target_link_libraries(SQLCipher INTERFACE -l:libsqlcipher.a OpenSSL::Crypto ${CMAKE_DL_LIBS})
target_link_options(SQLCipher INTERFACE LINKER:--exclude-libs,libsqlcipher.a)
