#include "updates/version.h"

#include "tests/support/test.h"

#include <QStringList>

namespace {

using SemanticVersioning::Version;

TEST(Version, OrdersFiveNumbersAndWritesThemBack) {
    const QStringList ascending{"0.9.9", "1.2.3",  "1.2.3+5", "1.2.3-1", "1.2.3-4+5",
                                "1.2.9", "1.2.10", "1.10.0",  "2.0.0"};
    for (int left = 0; left < ascending.size(); ++left) {
        EXPECT_EQ(Version(ascending[left]).toString(), ascending[left]);
        for (int right = 0; right < ascending.size(); ++right)
            EXPECT_EQ(Version(ascending[left]) <=> Version(ascending[right]), left <=> right) << left << ' ' << right;
    }
    EXPECT_EQ(Version("65536.0.0"), Version("0.0.0"));
    EXPECT_EQ(Version("1.2.3-0").toString(), "1.2.3");
}

TEST(Version, RejectsOtherTexts) {
    for (const char* text : {"", "1.2", "1.2.3.4", "a.b.c", "1..3", "1.2.3-", "1.2.3+", "1.2.3+4-5", "1.2.3-rc1",
                             "-1.2.3", "4294967296.0.0"})
        EXPECT_THROW(Version{text}, SemanticVersioning::bad_format_exception) << text;
}

} // namespace
