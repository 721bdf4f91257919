// The real executable's screenshot, from the hot key on the desktop to the picture that the page sends.

#include "tests/support/client/client.h"
#include "tests/support/desktop.h"
#include "tests/support/test.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>

using sandbox::kColleague;
using sandbox::kEmployee;
using test::xdotool;

namespace {

/// The colleague's avatar and message, then the title bar's buttons: neither moves.
constexpr QRect kRegions[] = {{690, 240, 300, 80}, {1130, 145, 380, 30}};

QStringList at(const QPoint& point) {
    return {"mousemove", QString::number(point.x()), QString::number(point.y())};
}

TEST(Screenshot, AHotKeySendsTheDesktopsOwnPixelsToTheOpenChatEachTime) {
    sandbox::Sandbox platform;
    sandbox::Chat& chat = platform.world()->singleChat(kEmployee, kColleague);
    const int64_t waiting = [&] {
        const auto board = platform.switchboard();
        return board->post(chat, sandbox::textMessage(board->world, kColleague, "a picture, please")).id;
    }();
    test::Client client(platform);
    client.start();
    client.signIn();

    // The page opens the chat by itself, and marks it as read once it has the keyboard.
    xdotool({"mousemove", "--window", client.windows(test::Client::kMainTitle).value(0), "800", "300", "click", "1"});
    ASSERT_EVENTUALLY([&] { return platform.world(), chat.find(waiting)->readBy.contains(kEmployee); }());
    const QString mainWindow = client.windows(test::Client::kMainTitle).value(0);
    QImage desktop;
    const auto hasSettled = [&] {
        const QImage now = test::grabScreen();
        return std::exchange(desktop, now) == now;
    };

    qint64 tools = 0;
    for (const QRect& region : kRegions) {
        SCOPED_TRACE(region.x());
        ASSERT_EVENTUALLY(xdotool({"getactivewindow"}) == mainWindow && hasSettled());
        const size_t sentBefore = platform.http().requests("/sfs/upload/bizfile").size();

        // The selection belongs to the client's tools process, the same each time.
        xdotool({"key", "ctrl+alt+a"});
        const auto focused = [] { return xdotool({"getwindowfocus", "-f", "getwindowpid"}).toLongLong(); };
        ASSERT_EVENTUALLY(focused() != client.process().processId());
        const qint64 selecting = focused();
        EXPECT_TRUE(client.processes().contains(selecting));
        EXPECT_TRUE(tools == 0 || selecting == tools);
        tools = selecting;
        xdotool(at(region.topLeft()) << "mousedown"
                                     << "1" << at(region.bottomRight()) << "mouseup"
                                     << "1");
        // A double click inside the selection takes it.
        xdotool(at(region.center()) << "click"
                                    << "--repeat"
                                    << "2"
                                    << "--delay"
                                    << "50"
                                    << "1");

        ASSERT_EVENTUALLY(platform.http().requests("/sfs/upload/bizfile").size() > sentBefore);
        const std::string png = platform.http().requests("/sfs/upload/bizfile").at(sentBefore).body;
        const QImage sent = QImage::fromData(QByteArray::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
        const QImage expected = desktop.copy(region);
        EXPECT_TRUE(sent == expected) << sent.width() << " x " << sent.height();
        EXPECT_EVENTUALLY(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32) == expected);
    }
    EXPECT_EVENTUALLY([&] { return platform.world(), chat.messages.size() == 3; }());
}

} // namespace
