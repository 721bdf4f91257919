// The real executable's icon in a real tray, fed by the sandbox's page: it blinks while chats are unread, lists them
// when the pointer rests on it, and opens the one that is clicked.

#include "sandbox/server/api/avatars.h"
#include "tests/support/client/client.h"
#include "tests/support/desktop.h"
#include "tests/support/test.h"

#include <QImage>

using namespace std::chrono_literals;
using sandbox::kColleague;
using sandbox::kEmployee;
using test::xdotool;

namespace {

constexpr int kPopupWidth = 280;
constexpr int kEmptyPopupHeight = 98;
constexpr int kRowHeight = 62;
constexpr int64_t kHour = 3'600'000;
/// The middle of the list's first row, within the pop-up.
constexpr QPoint kFirstRow(140, 80);
/// Where a composite avatar's top corners leave room.
constexpr QRgb kCompositeBackground = 0xCBCFD6;

/// The tray's own background shows through an icon that blinks off.
bool isBlank(const QImage& picture) {
    const auto* pixels = reinterpret_cast<const QRgb*>(picture.constBits());
    return std::all_of(pixels, pixels + picture.width() * picture.height(),
                       [&](QRgb pixel) { return pixel == *pixels; });
}

TEST(Tray, BlinksForAnUnreadGroupListsItUnderThePointerAndOpensItOnAClick) {
    const test::Tray tray;
    sandbox::Sandbox platform;
    // The page opens the newest chat by itself, and marks it as read, so the group's message is older.
    const std::pair<int64_t, int64_t> groupMessage = [&] {
        const auto board = platform.switchboard();
        sandbox::World& world = board->world;
        const sandbox::Group& group = world.createGroup("周会", {kColleague, kEmployee, sandbox::kRobot});
        sandbox::Message message = sandbox::textMessage(world, kColleague, "三点开会");
        message.sendTime = world.now() - kHour;
        const int64_t id = board->post(world.groupChat(group.id), message).id;
        board->post(world.singleChat(kEmployee, kColleague), sandbox::textMessage(world, kColleague, "hi"));
        return std::pair{group.id, id};
    }();
    const auto groupIsRead = [&] {
        const auto world = platform.world();
        return world->groupChat(groupMessage.first).find(groupMessage.second)->readBy.contains(kEmployee);
    };
    test::Client client(platform);
    client.start();
    client.signIn();

    ASSERT_EVENTUALLY(!client.trayIcon().isEmpty());
    const QString icon = client.trayIcon();
    const auto iconShows = [area = test::windowGeometry(icon)] { return test::grabScreen().copy(area); };
    ASSERT_EVENTUALLY(isBlank(iconShows()));
    ASSERT_EVENTUALLY(!isBlank(iconShows()));
    ASSERT_EVENTUALLY(isBlank(iconShows()));

    xdotool({"mousemove", "--window", icon, "8", "8"});
    const auto popup = [&] {
        for (const QString& window : client.windows())
            if (test::windowGeometry(window).width() == kPopupWidth)
                return window;
        return QString();
    };
    ASSERT_EVENTUALLY(!popup().isEmpty() && test::windowGeometry(popup()).height() == kEmptyPopupHeight + kRowHeight);
    const QString list = popup();
    const QRect shown = test::windowGeometry(list);
    // The group's avatar is composed: its robot's portrait beside the initials, in a square of the group's grey.
    QImage rows;
    ASSERT_EVENTUALLY((rows = test::grabScreen().copy(shown)),
                      test::countNear(rows, sandbox::kRobotPortraitColor) > 20);
    EXPECT_GT(test::countNear(rows, kCompositeBackground), 20);
    client.saveScreen("tray-unread-list");
    EXPECT_FALSE(groupIsRead());

    xdotool(
        {"mousemove", "--window", list, QString::number(kFirstRow.x()), QString::number(kFirstRow.y()), "click", "1"});
    ASSERT_EVENTUALLY(groupIsRead());
    EXPECT_EVENTUALLY(popup().isEmpty());
    // Nothing is left unread, so the icon stops blinking.
    EXPECT_EVENTUALLY(!test::waitFor([&] { return isBlank(iconShows()); }, 1500ms));
    client.saveScreen("tray-chat-opened");
}

} // namespace
