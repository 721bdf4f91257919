// Every test program runs its tests in a copy of itself and fails when a sanitizer reports in any of the test's
// processes, also in a child that the sanitizer ended while the test itself went on and passed.

#include "tests/support/child_process.h"
#include "tests/support/isolation.h"
#include "tests/support/test.h"

#include <QCoreApplication>

namespace {

constexpr char kLineVariable[] = "TESSALINE_CHILD_SAYS";

// Run only by the test below, in a program of its own: a child writes a line to its standard error and ends well.
TEST(SanitizerReports, DISABLED_FromAChild) {
    test::ChildProcess child("sh", {"-c", R"(printf '%s\n' "$0" >&2)", qEnvironmentVariable(kLineVariable)});
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitCode(), 0);
}

TEST(SanitizerReports, FailTheTestWhoseChildWroteOne) {
    const struct {
        const char* line;
        bool fails;
    } kCases[] = {
        {"==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010", true},
        {"src/base/text.cpp:12:7: runtime error: signed integer overflow", true},
        {"WARNING: ThreadSanitizer: data race (pid=4242)", true},
        {"the page reported a runtime error: none of ours", false},
    };
    for (const auto& [line, fails] : kCases) {
        SCOPED_TRACE(line);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // As ctest starts it, so that it runs the test in a copy of its own, under its own runner.
        environment.remove(test::kIsolatedVariable);
        environment.insert(kLineVariable, line);
        test::ChildProcess program;
        // Read here: this program's own runner would take the line for a report of its own.
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationFilePath(),
                      {"--gtest_also_run_disabled_tests", "--gtest_filter=SanitizerReports.DISABLED_FromAChild"});
        ASSERT_TRUE(test::waitFor([&] { return program.state() == QProcess::NotRunning; }));
        const std::string output = program.readAll().toStdString();
        EXPECT_THAT(output, testing::HasSubstr("[  PASSED  ] 1 test."));
        EXPECT_EQ(program.exitCode() != 0, fails) << output;
    }
}

} // namespace
