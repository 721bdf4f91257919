// The real executable, moved from one sandbox to another through the environment list.

#include "tests/support/client/client.h"
#include "tests/support/desktop.h"
#include "tests/support/test.h"

#include <QPoint>

using test::Client;
using test::xdotool;

namespace {

class EnvironmentSwitch : public testing::Test {
protected:
    static void click(const QString& window, const QPoint& point, int times = 1) {
        xdotool({"windowactivate", "--sync", window, "mousemove", "--window", window, QString::number(point.x()),
                 QString::number(point.y()), "click", "--repeat", QString::number(times), "1"});
    }

    /// The window that the click opens; empty when none comes.
    QString openBy(const QString& window, const QPoint& point, int times = 1) {
        const QStringList before = client.windows();
        click(window, point, times);
        QStringList opened;
        EXPECT_TRUE(test::waitFor([&] {
            opened = client.windows();
            for (const QString& id : before)
                opened.removeAll(id);
            return !opened.isEmpty();
        }));
        return opened.value(0);
    }

    sandbox::Sandbox first;
    sandbox::Sandbox second;
    Client client{first};
};

TEST_F(EnvironmentSwitch, TheProgramRestartsIntoTheAddedEnvironment) {
    constexpr QPoint kLogo(565, 132), kAddLink(175, 26), kUrlField(180, 115), kFirstRow(200, 74), kConfirm(368, 177);
    client.start();
    ASSERT_EVENTUALLY(client.shows(Client::kLoginTitle));
    const QString list = openBy(client.windows(Client::kLoginTitle).at(0), kLogo, 2);
    ASSERT_NE(list, "");

    click(openBy(list, kAddLink), kUrlField);
    xdotool({"type", QString::fromStdString(second.http().url())});
    xdotool({"key", "Return"});
    ASSERT_EVENTUALLY(!client.shows("Dialog"));
    click(openBy(list, kFirstRow), kConfirm);

    ASSERT_EVENTUALLY(client.process().state() == QProcess::NotRunning);
    EXPECT_EQ(client.process().exitCode(), 0);
    ASSERT_EVENTUALLY(second.http().requests(sandbox::SignIn::kPageConfig).size() == 1);
    EXPECT_EQ(first.http().requests(sandbox::SignIn::kPageConfig).size(), 1u);
}

} // namespace
