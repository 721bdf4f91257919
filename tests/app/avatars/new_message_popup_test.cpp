#include "app/avatars/avatar_widget.h"
#include "app/avatars/new_message_popup.h"
#include "app/tray/system_tray_helper.h"
#include "tests/support/app_file.h"
#include "tests/support/bridge/test_page.h"
#include "tests/support/desktop.h"
#include "tests/support/platform/platform.h"
#include "tests/support/test.h"

#include <QBuffer>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <latch>

using nlohmann::json;
using testing::ElementsAre;

namespace {

std::string pngOf(Qt::GlobalColor color) {
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(color);
    QBuffer png;
    image.save(&png, "png");
    return png.data().toStdString();
}

QStringList texts(const QWidget& popup, const char* name) {
    QStringList found;
    for (const QLabel* label : popup.findChildren<QLabel*>(name))
        found += label->text();
    return found;
}

TEST(Avatars, AreDrawnAtOnceAndReplacedByWhatArrives) {
    test::Platform platform;
    std::latch drawn(1);
    platform.http().route("/rivivi-cgw/aiapps/oa/report/AiHelper/getFile", [&](const sandbox::HttpRequest& request) {
        drawn.wait();
        const bool hasOne = request.json()["fileUrl"] == "/sfs/avatar?uid=20003&fileType=2";
        return sandbox::HttpResponse::text(hasOne ? pngOf(Qt::magenta) : "no picture");
    });
    CMessageAvatarWidget user;
    CMessageAvatarWidget group;
    const auto colorAt = [](QWidget& avatar, int x, int y) {
        avatar.resize(128, 128);
        return avatar.grab().toImage().pixelColor(x, y).name().toUpper();
    };

    user.SetAvatarData(sandbox::kColleague, {.name = "Bob"});
    group.SetAvatarData({},
                        {.groupId = 7, .members = {{sandbox::kColleague, "Bob"}, {sandbox::kAdministrator, "张三丰"}}});
    EXPECT_EQ(colorAt(user, 10, 10), "#3783FE");
    EXPECT_EQ(colorAt(group, 10, 10), "#CBCFD6");
    EXPECT_EQ(colorAt(group, 10, 70), "#3783FE");

    drawn.count_down();
    EXPECT_EVENTUALLY(colorAt(user, 10, 10) == "#FF00FF" && colorAt(group, 10, 70) == "#FF00FF");
    EXPECT_EQ(colorAt(group, 70, 70), "#FF7400");
    EXPECT_EVENTUALLY(platform.http().requests().size() == 2);
}

TEST(Avatars, AFailedDownloadIsLoggedWithTheServersStatus) {
    test::Platform platform;
    platform.http().route("/rivivi-cgw/aiapps/oa/report/AiHelper/getFile", sandbox::HttpResponse::error(404));
    CMessageAvatarWidget user;
    user.SetAvatarData(sandbox::kColleague, {.name = "Bob"});
    EXPECT_EVENTUALLY(test::logText().contains("[Avatar Mgr] Download avatar failed: 404"));
}

TEST(NewMessagePopup, ListsThePagesUnreadChatsAndOpensOne) {
    test::Platform platform;
    platform.signIn();
    test::TestPage page;
    page.listen("CROSS_WINDOW_GLOBAL_SWITCH_TO_SESSION");
    CNewMessageListPopup& popup = *CNewMessageListPopup::instance();
    QSignalSpy flashes(&popup, &CNewMessageListPopup::sigFlashFlag);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const json members = json::parse(R"([{"userId":"1","userName":"王磊"},{"userId":"2","userName":"李娜"},
                                         {"userId":"3","userName":"张伟"}])");
    const json chats{{{"sessionId", "u1"},
                      {"id", "1"},
                      {"name", "王磊"},
                      {"lastMsgSummary", "<b>hi</b>"},
                      {"unreadCount", 10},
                      {"updateTime", now - 86'400'000}},
                     {{"sessionId", "g7"},
                      {"id", "7"},
                      {"name", std::string(60, 'W')},
                      {"lastMsgSummary", "下午三点开会"},
                      {"unreadCount", 100},
                      {"updateTime", now},
                      {"avatarUser", members}}};
    page.call("system", "postEvent", {{"eventId", "custom.session.change"}, {"param", chats.dump()}});
    ASSERT_EVENTUALLY(flashes.size() == 1);
    EXPECT_EQ(flashes[0][0], true);

    const auto hover = [] { emit SystemTrayHelper::instance()->enter({1800, 1050}); };
    popup.setFlashing(true);
    hover();
    EXPECT_FALSE(popup.isVisible());
    popup.setSignedIn(true);
    hover();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    test::saveSnapshot(popup, "new-message-popup");
    EXPECT_EQ(popup.size(), QSize(280, 222));
    EXPECT_THAT(texts(popup, "unread_count_label"), ElementsAre("10", " 99+ "));
    EXPECT_EQ(texts(popup, "timestamp_label")[0], "昨天");
    EXPECT_TRUE(texts(popup, "chat_name_label")[1].endsWith("…"));
    EXPECT_EQ(popup.findChild<QLabel*>("summary_label")->textFormat(), Qt::PlainText);

    QTest::mouseClick(popup.findChild<QListWidget*>()->viewport(), Qt::LeftButton, {}, {100, 90});
    EXPECT_EQ(page.nextEvent("CROSS_WINDOW_GLOBAL_SWITCH_TO_SESSION")["id"], "g7");
    EXPECT_FALSE(popup.isVisible());

    hover();
    emit SystemTrayHelper::instance()->leave();
    EXPECT_EVENTUALLY(!popup.isVisible());
    hover();
    QTest::mouseClick(popup.findChild<QLabel*>("stop_flash_label"), Qt::LeftButton);
    EXPECT_EQ(flashes.last()[0], false);
}

TEST(NewMessagePopup, ScrollsTheChatsThatWouldNotFitOnTheScreen) {
    test::Platform platform;
    platform.signIn();
    test::TestPage page;
    page.listen("CROSS_WINDOW_GLOBAL_SWITCH_TO_SESSION");
    json chats = json::array();
    for (int index = 1; index <= 20; ++index) {
        chats.push_back({{"sessionId", "u" + std::to_string(index)},
                         {"id", std::to_string(index)},
                         {"name", "同事 " + std::to_string(index)},
                         {"lastMsgSummary", "在吗？"},
                         {"unreadCount", index},
                         {"updateTime", QDateTime::currentMSecsSinceEpoch()}});
    }
    CNewMessageListPopup& popup = *CNewMessageListPopup::instance();
    const QSignalSpy flashes(&popup, &CNewMessageListPopup::sigFlashFlag);
    page.call("system", "postEvent", {{"eventId", "custom.session.change"}, {"param", chats.dump()}});
    ASSERT_EVENTUALLY(flashes.size() == 1);
    popup.setSignedIn(true);
    popup.setFlashing(true);
    emit SystemTrayHelper::instance()->enter({1800, 1050});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    test::saveSnapshot(popup, "new-message-popup-scrolling");

    const QRect area = popup.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(popup.frameGeometry())) << popup.frameGeometry().bottom();
    const QLabel* stop = popup.findChild<QLabel*>("stop_flash_label");
    EXPECT_TRUE(area.contains(QRect(stop->mapToGlobal(QPoint()), stop->size())));
    auto* const list = popup.findChild<QListWidget*>();
    ASSERT_TRUE(list->verticalScrollBar()->isVisible());
    list->scrollToBottom();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(19)).center());
    EXPECT_EQ(page.nextEvent("CROSS_WINDOW_GLOBAL_SWITCH_TO_SESSION")["id"], "u20");
}

TEST(NewMessagePopup, StaysBesideTheIconOnASecondScreen) {
    const auto corner = [](QPoint icon, KVNUIHelper::TaskbarSide taskbar) {
        return CNewMessageListPopup::placement(icon, {280, 160}, {1920, 0, 1920, 1040}, taskbar);
    };
    EXPECT_EQ(corner({3000, 1050}, KVNUIHelper::TaskbarBottom), QPoint(2860, 880));
    EXPECT_EQ(corner({3830, 1050}, KVNUIHelper::TaskbarBottom), QPoint(3560, 880));
    EXPECT_EQ(corner({3850, 500}, KVNUIHelper::TaskbarRight), QPoint(3560, 420));
}

} // namespace
