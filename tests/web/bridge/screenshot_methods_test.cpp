#include "base/app_msg.h"
#include "base/local_socket.h"
#include "base/shell_actions.h"
#include "tests/support/bridge/test_page.h"
#include "tests/support/desktop.h"
#include "tests/support/platform/platform.h"
#include "tests/support/test.h"
#include "web/bridge/system/screenshot_hot_keys.h"
#include "widgets/top_tool_tip.h"

#include <QBuffer>
#include <QLocalSocket>

using nlohmann::json;

namespace {

const json kNoPicture{{"result", 0}};

/// The test plays the tools process and the main window.
class Screenshots : public testing::Test, private ShellActions {
protected:
    Screenshots() {
        ShellActions::install(this);
        platform.signIn();
        AppMsgHelper::instance()->start("tools");
    }

    void connectTool() {
        ASSERT_EVENTUALLY(connectToLocalName(tool, "tools"));
        ASSERT_EVENTUALLY(AppMsgHelper::instance()->hasPeer());
    }

    json awaitStart() {
        QByteArray bytes;
        EXPECT_EVENTUALLY((bytes += tool.readAll()).contains('}'));
        return json::parse(bytes.mid(bytes.indexOf('{')).toStdString());
    }

    void toolSays(const char* command, const QByteArray& data = {}) {
        const json message{{"module", "ScreenShot"}, {"cmd", command}, {"data", data.toBase64().toStdString()}};
        tool.write(frameMessage(QByteArray::fromStdString(message.dump())));
        tool.flush();
    }

    static QByteArray picture() {
        QBuffer png;
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::green);
        image.save(&png, "png");
        return png.data();
    }

    test::Platform platform;
    test::TestPage page;
    QLocalSocket tool;
    bool mainIsHidden = false;
    bool mainIsActive = true;

private:
    void HideMainView() override { mainIsHidden = true; }
    void activateWindow() override { mainIsHidden = false; }
    bool isMainWindowActiveApp() const override { return mainIsActive; }
};

TEST_F(Screenshots, APageGetsThePictureOnceAndASecondCallerNothing) {
    connectTool();
    const std::string first = page.send("system", "screenshot", {{"hideMain", true}});
    EXPECT_EQ(awaitStart()["isHot"], false);
    EXPECT_TRUE(mainIsHidden);
    const std::string second = page.send("system", "screenshot");
    page.call("system", "isFullScreen");

    toolSays("finished", picture());
    toolSays("quit");
    const json file = page.await(first).json()["fileInfo"][0];
    EXPECT_EQ(file["width"], 30);
    EXPECT_EQ(test::readFile(QString::fromStdString(file["path"])), picture());
    EXPECT_FALSE(mainIsHidden);
    page.call("system", "isFullScreen");
    EXPECT_EQ(page.answers(first).size(), 1u);
    EXPECT_TRUE(page.answers(second).empty());
}

TEST_F(Screenshots, EveryOtherEndAnswersZeroAndRestoresTheWindow) {
    EXPECT_EQ(page.call("system", "screenshot").json(), kNoPicture);
    connectTool();
    const std::function<void()> ends[] = {[&] { toolSays("quit"); }, [&] { toolSays("save"); },
                                          [&] { toolSays("finished", "no picture"); }, [&] { tool.abort(); }};
    for (const auto& end : ends) {
        const std::string call = page.send("system", "screenshot", {{"hideMain", true}});
        awaitStart();
        end();
        EXPECT_EQ(page.await(call).json(), kNoPicture);
        EXPECT_FALSE(mainIsHidden);
    }
}

TEST_F(Screenshots, HotKeysFollowTheSettingsAndReachThePageOrTheTip) {
    connectTool();
    ScreenshotHotKeys::instance()->enable();
    page.listen("system.screen.data");
    page.listen("system.hotkey.changed");
    EXPECT_EQ(page.call("system", "readHotKeyConfig", {{"function", "screenshot"}}).json()["shortCutkey"],
              "Ctrl + Alt + A");
    test::xdotool({"key", "ctrl+alt+a"});
    EXPECT_EQ(awaitStart()["isHot"], true);
    toolSays("finished", picture());
    EXPECT_EQ(page.nextEvent("system.screen.data")["result"], 1);
    EXPECT_FALSE(TopToolTip::instance()->isVisible());

    const json key{{"function", "screenshot"}, {"keycode", 83}, {"isCtrl", true}, {"isShift", true}};
    page.call("system", "writeHotKeyConfig", key);
    EXPECT_EQ(page.nextEvent("system.hotkey.changed"), key);
    EXPECT_EQ(page.call("system", "readMultiHotKeyConfig", {{"keys", {"screenshot", "other"}}}).json(),
              json({{"screenshot", key}, {"other", json::object()}}));
    mainIsActive = false;
    test::xdotool({"key", "ctrl+shift+s"});
    awaitStart();
    toolSays("finished", picture());
    EXPECT_EVENTUALLY(TopToolTip::instance()->isVisible());
}

TEST(PageSettings, KeepToTheirStore) {
    test::Platform platform;
    platform.signIn();
    test::TestPage page;
    const json setting{{"key", "a"}, {"value", "dark"}};
    page.call("system", "writeGlobalConfig", setting);
    EXPECT_EQ(page.call("system", "readGlobalConfig", setting).json(), setting);
    EXPECT_EQ(page.call("system", "readUserConfig", setting).result, "{}");
    page.call("system", "writeUserConfig", {{"key", "a"}, {"value", "light"}});
    EXPECT_EQ(page.call("system", "readUserConfig", setting).json()["value"], "light");
    EXPECT_EQ(page.call("system", "readMultiGlobalConfig", {{"keys", {"a", "b"}}}).json(),
              json({{"a", "dark"}, {"b", ""}}));
}

} // namespace
