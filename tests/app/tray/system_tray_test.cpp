#include "app/tray/system_tray_helper.h"
#include "tests/support/desktop.h"
#include "tests/support/test.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>

namespace {

/// A red icon in a real tray.
class SystemTray : public testing::Test {
protected:
    void SetUp() override { install(*owner); }

    void install(QWidget& window) {
        QPixmap red(32, 32);
        red.fill(Qt::red);
        auto* menu = new QMenu;
        menu->addAction("entry");
        helper->installSystemTray(&window, red, menu, "tip");
        icon = window.findChild<QSystemTrayIcon*>();
        ASSERT_EVENTUALLY(showsRed());
    }

    bool showsRed() const {
        const QPoint centre = icon->geometry().center();
        const QImage pixel = QApplication::primaryScreen()->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage();
        return !pixel.isNull() && pixel.pixelColor(0, 0) == Qt::red;
    }

    static void moveTo(const QPoint& point) {
        test::xdotool({"mousemove", QString::number(point.x()), QString::number(point.y())});
    }

    test::Tray tray;
    SystemTrayHelper* const helper = SystemTrayHelper::instance();
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    QSystemTrayIcon* icon = nullptr;
};

TEST_F(SystemTray, ReportsHoverClickAndMenu) {
    const QSignalSpy entered(helper, &SystemTrayHelper::enter);
    const QSignalSpy left(helper, &SystemTrayHelper::leave);
    const QSignalSpy clicked(helper, &SystemTrayHelper::sigIconClicked);
    const QRect area = icon->geometry();

    moveTo(area.center());
    ASSERT_EVENTUALLY(entered.size() == 1);
    EXPECT_EQ(entered[0][0].toPoint(), area.topLeft());
    // A double click counts once, and the click after it again.
    test::xdotool({"click", "--repeat", "2", "--delay", "50", "1"});
    moveTo(area.center() + QPoint(2, 2));
    test::xdotool({"click", "1"});
    ASSERT_EVENTUALLY(clicked.size() >= 2);
    moveTo({100, 100});
    ASSERT_EVENTUALLY(left.size() == 1);
    EXPECT_EQ(entered.size(), 1);

    moveTo(area.center());
    test::xdotool({"click", "3"});
    ASSERT_EVENTUALLY(helper->isMenuVisible());
    EXPECT_EQ(left.size(), 2);
    EXPECT_EQ(clicked.size(), 2);
}

TEST_F(SystemTray, BlinksUntilItIsStopped) {
    helper->startFlash();
    const auto iconAlpha = [&] { return icon->icon().pixmap(1, 1).toImage().pixelColor(0, 0).alpha(); };
    for (const int alpha : {0, 255, 0})
        ASSERT_EVENTUALLY(iconAlpha() == alpha);
    helper->stopFlash();
    EXPECT_EQ(iconAlpha(), 255);
}

TEST_F(SystemTray, AReplacedWindowLeavesItsSuccessorsIcon) {
    QWidget successor;
    install(successor);
    helper->uninstallSystemTray(owner.get());
    owner.reset();
    EXPECT_TRUE(icon->isVisible());

    helper->uninstallSystemTray(&successor);
    EXPECT_FALSE(icon->isVisible());
}

} // namespace
