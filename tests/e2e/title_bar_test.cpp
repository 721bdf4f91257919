// The main window's title bar leads to the sandbox's pages: the user guide in the home page, and the administration.

#include "sandbox/server/api/account.h"
#include "tests/support/client/client.h"
#include "tests/support/desktop.h"
#include "tests/support/test.h"

#include <QImage>

using sandbox::kAdministrator;
using test::Client;
using test::xdotool;

namespace {

// Within the main window.
constexpr QPoint kGuideButton{867, 20};
constexpr QPoint kAvatar{1079, 20};
/// In the settings form that the avatar opens.
constexpr QPoint kAdministrationRow{1058, 554};
/// Where the page shows the guide.
constexpr QRect kGuideCard{960, 650, 280, 120};
constexpr QRgb kGuideButtonColor = 0xE9F1FF;

class TitleBar : public testing::Test {
protected:
    void SetUp() override {
        client.start();
        client.signIn(kAdministrator);
        window = client.windows(Client::kMainTitle).value(0);
        origin = test::windowGeometry(window).topLeft();
    }

    QImage shows(const QRect& area) const { return test::grabScreen().copy(area.translated(origin)); }
    void moveTo(const QPoint& point) const {
        xdotool({"mousemove", "--window", window, QString::number(point.x()), QString::number(point.y())});
    }
    void click(const QPoint& point) const {
        moveTo(point);
        xdotool({"click", "1"});
    }

    sandbox::Sandbox platform;
    Client client{platform};
    QString window;
    QPoint origin;
};

TEST_F(TitleBar, TheGuideWalksThroughTheStepsLeftAndThenGoes) {
    const QRect button(kGuideButton - QPoint(30, 8), QSize(60, 16));
    ASSERT_EVENTUALLY(test::countNear(shows(button), kGuideButtonColor) > 100);
    const auto guideIsDone = [&] {
        const auto world = platform.world();
        return std::ranges::all_of(world->accounts.at(kAdministrator).guide,
                                   [](const auto& step) { return step.second; });
    };

    // Two steps are left. The page shows each in its card, and its button has the keyboard, which the title bar's
    // button leaves to the page.
    QImage card = shows(kGuideCard);
    click(kGuideButton);
    for (int step = 0; step < 2; ++step) {
        ASSERT_EVENTUALLY(shows(kGuideCard) != card) << step;
        card = shows(kGuideCard);
        if (step == 0)
            client.saveScreen("user-guide");
        EXPECT_FALSE(guideIsDone());
        xdotool({"key", "Return"});
    }
    ASSERT_EVENTUALLY(guideIsDone());
    EXPECT_EVENTUALLY(test::countNear(shows(button), kGuideButtonColor) == 0);
}

TEST_F(TitleBar, TheAdministrationRowOpensTheEnterprisesPage) {
    const QStringList before = client.windows();
    moveTo(kAvatar);
    ASSERT_EVENTUALLY(client.windows().size() > before.size());
    click(kAdministrationRow);

    // Only the page itself, once served, asks for the enterprise's figures.
    const auto pageAsked = [&] {
        const auto asked = platform.http().requests(sandbox::kTenantQuota);
        return std::ranges::any_of(asked, [](const sandbox::HttpRequest& request) {
            return request.header("referer").find("/ai-open-platform/?noNav=1") != std::string::npos;
        });
    };
    ASSERT_EVENTUALLY(pageAsked());
    ASSERT_EVENTUALLY(client.shows("企业管理后台"));
    client.saveScreen("administration");
}

} // namespace
