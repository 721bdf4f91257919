#pragma once

// What every test file needs.

#include "tests/support/files.h"
#include "tests/support/wait.h"

#include <QByteArray>
#include <QString>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << ::testing::PrintToString(bytes.left(200).toStdString());
}

/// Runs the event loop until the condition holds, and ends the test when it never does.
#define ASSERT_EVENTUALLY(...) ASSERT_TRUE(::test::waitFor([&] { return static_cast<bool>(__VA_ARGS__); }))
#define EXPECT_EVENTUALLY(...) EXPECT_TRUE(::test::waitFor([&] { return static_cast<bool>(__VA_ARGS__); }))

/// Skips a test of the system's allocator in the builds where a sanitizer has put its own in its place.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SKIP_WITHOUT_SYSTEM_ALLOCATOR() GTEST_SKIP() << "the sanitizers bring an allocator of their own"
#else
#define SKIP_WITHOUT_SYSTEM_ALLOCATOR() static_cast<void>(0)
#endif
