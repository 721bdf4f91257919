#include "base/app_msg.h"
#include "os/global_hot_key.h"
#include "screenshot/selection_geometry.h"
#include "screenshot/tool_types.h"
#include "tests/screenshot/wallpaper.h"
#include "tests/support/desktop.h"

#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr char kChannel[] = "test-tools";
constexpr char kStart[] = R"({"module": "ScreenShot", "cmd": "start"})";
constexpr QRect kRegion(100, 100, 800, 400);

int countPixels(const QImage& picture, const std::function<bool(const QPoint&)>& counts) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            count += counts({x, y});
    }
    return count;
}

int distance(QRgb a, QRgb b) {
    return std::max({qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))});
}

/// The main process's end, and a user with a real mouse, at a given pixel ratio. Points are logical pixels.
class ToolsProcessTest : public testing::TestWithParam<double> {
protected:
    void SetUp() override {
        ASSERT_TRUE(channel.start(ProgressMode::Server));
        QObject::connect(&channel, &AppMsg::hasMsg,
                         [this](const QByteArray& bytes) { messages << QJsonDocument::fromJson(bytes).object(); });
        QObject::connect(&channel, &AppMsg::peerCountChanged, [this](int count) { peers = count; });

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_SCALE_FACTOR", QString::number(GetParam()));
        tools.emplace(test::builtPath("screenshot_tool"), QStringList{"--kvn-tools", kChannel}, environment);
        ASSERT_EVENTUALLY(peers == 1);
    }

    static QRect onScreen(const QRect& area) { return {area.topLeft() * GetParam(), area.size() * GetParam()}; }

    static QStringList moveTo(const QPoint& point) {
        const QPoint pixel = point * GetParam();
        return {"mousemove", QString::number(pixel.x()), QString::number(pixel.y())};
    }

    static void click(const QPoint& point) {
        test::xdotool(moveTo(point) << "click"
                                    << "1");
    }

    static void drag(const QPoint& from, const QPoint& to) {
        test::xdotool(moveTo(from) << "mousedown"
                                   << "1" << moveTo(to) << "mouseup"
                                   << "1");
    }

    static QPoint bar() { return editBarPosition(kRegion, {360, 87}, QSize(1920, 1080) / GetParam()); }
    static void choose(PenToolType tool) { click(bar() + QPoint(40 * tool + 20, 20)); }
    static void chooseBlue() { click(bar() + QPoint(198, 69)); }

    void awaitCapture() { ASSERT_EVENTUALLY(!wallpaper.isActiveWindow()); }

    QJsonObject nextMessage() {
        EXPECT_EVENTUALLY(!messages.isEmpty());
        return messages.isEmpty() ? QJsonObject() : messages.takeFirst();
    }

    static QImage pictureOf(const QJsonObject& message) {
        return QImage::fromData(QByteArray::fromBase64(message["data"].toString().toLatin1()), "PNG");
    }

    test::Wallpaper wallpaper;
    QList<QJsonObject> messages;
    int peers = 0;
    AppMsg channel{kChannel};
    std::optional<test::ChildProcess> tools;
};

TEST_P(ToolsProcessTest, HotKeyDragAndOkGiveTheScreensOwnPixelsTwice) {
    os::GlobalHotKey key;
    ASSERT_TRUE(key.setShortcut(QKeySequence("Ctrl+Alt+A")));
    QObject::connect(&key, &os::GlobalHotKey::activated,
                     [&] { channel.sendMsg(R"({"module": "ScreenShot", "cmd": "start", "isHot": true})"); });

    for (const QImage& desktop : {test::Wallpaper::pattern(), test::Wallpaper::pattern().mirrored()}) {
        wallpaper.display(desktop);
        test::xdotool({"key", "ctrl+alt+a"});
        ASSERT_EVENTUALLY(test::grabScreen() != desktop);
        drag(kRegion.topLeft(), kRegion.bottomRight());
        choose(ToolOk);

        const QJsonObject message = nextMessage();
        const QImage expected = desktop.copy(onScreen(kRegion));
        EXPECT_EQ(message["cmd"].toString(), "finished");
        EXPECT_TRUE(message["isHot"].toBool());
        EXPECT_TRUE(pictureOf(message) == expected);
        EXPECT_EVENTUALLY(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32) == expected);
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_P(ToolsProcessTest, EveryShapeIsExportedAsItWasShown) {
    wallpaper.display(test::Wallpaper::plain());
    channel.sendMsg(kStart);
    awaitCapture();
    drag(kRegion.topLeft(), kRegion.bottomRight());

    // Each shape has a column of its own, and is taken hold of at a point on its line.
    constexpr int kColumn = 160;
    const std::pair<PenToolType, QPoint> shapes[] = {
        {ToolArrow, {80, 80}}, {ToolRect, {0, 50}}, {ToolEllipse, {0, 50}}, {ToolPen, {50, 50}}, {ToolText, {15, 12}}};
    for (const auto& [tool, grip] : shapes) {
        const QPoint corner = kRegion.topLeft() + QPoint(kColumn * tool + 20, 40);
        choose(tool);
        drag(corner, corner + QPoint(100, 100));
        if (tool == ToolText)
            test::xdotool({"key", "T", "w", "o", "Return", "r", "o", "w", "s"});
        drag(corner + grip, corner + grip + QPoint(10, 200));
        chooseBlue();
        // Picking would take the blue over for the next shape, which has to start red.
        click({20, 20});
        choose(tool == ToolArrow ? ToolRect : ToolArrow);
        click(bar() + QPoint(126, 69));
    }
    drag({150, 150}, {800, 200});
    choose(ToolUndo);

    const auto blueColumns = [&](const QImage& picture) {
        QSet<int> columns;
        const int strays = countPixels(picture, [&](const QPoint& pixel) {
            const QRgb color = picture.pixel(pixel);
            if (distance(color, qRgb(24, 155, 255)) < 10)
                columns << static_cast<int>(pixel.x() / GetParam()) / kColumn;
            return pixel.y() < picture.height() / 2 && color != qRgb(255, 255, 255);
        });
        return strays == 0 ? columns.size() : 0;
    };
    // The hover on Exit shows that the tool has caught up with the mouse.
    test::xdotool(moveTo(bar() + QPoint(40 * ToolExit + 20, 20)));
    ASSERT_EVENTUALLY(test::grabScreen().pixel((bar() + QPoint(40 * ToolExit + 4, 4)) * GetParam()) ==
                      qRgb(216, 230, 242));
    const QImage screen = test::grabScreen();
    QLabel snapshot;
    snapshot.setPixmap(QPixmap::fromImage(screen));
    snapshot.resize(screen.size());
    test::saveSnapshot(snapshot, QString("screenshot-shapes-%1").arg(GetParam()));
    const QImage shown = screen.copy(onScreen(kRegion));
    choose(ToolOk);

    const QImage exported = pictureOf(nextMessage());
    ASSERT_EQ(exported.size(), shown.size());
    EXPECT_EQ(blueColumns(exported), 5);
    // Glyphs are smoothed differently on the screen.
    EXPECT_EQ(countPixels(shown,
                          [&](const QPoint& pixel) {
                              const bool isText = pixel.x() / GetParam() >= kColumn * ToolText;
                              return distance(shown.pixel(pixel), exported.pixel(pixel)) > (isText ? 128 : 32);
                          }),
              0);
}

TEST_P(ToolsProcessTest, TakesTheKeyboardEachTimeAndEndsWithItsChannel) {
    for (int round = 0; round < 2; ++round) {
        wallpaper.display(test::Wallpaper::plain());
        channel.sendMsg(kStart);
        awaitCapture();
        test::xdotool({"key", "Escape"});
        EXPECT_EQ(nextMessage(), QJsonObject({{"module", "ScreenShot"}, {"cmd", "quit"}}));
        ASSERT_EVENTUALLY(wallpaper.isActiveWindow());
    }

    wallpaper.display(test::Wallpaper::plain());
    channel.sendMsg("not JSON");
    channel.sendMsg(R"({"module": "screenshot", "cmd": "start", "isHot": true})");
    channel.sendMsg(kStart);
    awaitCapture();
    drag(kRegion.topLeft(), kRegion.bottomRight());
    choose(ToolOk);
    EXPECT_EQ(nextMessage()["isHot"], QJsonValue(false));

    channel.stop();
    ASSERT_EVENTUALLY(tools->state() == QProcess::NotRunning);
    EXPECT_EQ(tools->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tools->exitCode(), 0);
}

TEST_P(ToolsProcessTest, TheSaveDialogComesUpOverTheFreedDesktop) {
    const QImage desktop = test::Wallpaper::pattern();
    wallpaper.display(desktop);
    channel.sendMsg(kStart);
    awaitCapture();
    drag(kRegion.topLeft(), kRegion.bottomRight());
    choose(ToolSave);

    ASSERT_EVENTUALLY(test::xdotool({"getwindowfocus", "getwindowname"}) == "Save File");
    const QString path = test::scratchPath("shot.png");
    test::xdotool({"key", "ctrl+a", "type", path});
    test::xdotool({"key", "Return"});
    EXPECT_EQ(nextMessage()["cmd"].toString(), "save");
    EXPECT_TRUE(QImage(path) == desktop.copy(onScreen(kRegion)));
}

INSTANTIATE_TEST_SUITE_P(PixelRatio, ToolsProcessTest, testing::Values(1.0, 1.5));

TEST(ToolsProcess, EndsAtOnceWithoutAChannelName) {
    test::ChildProcess tools(test::builtPath("screenshot_tool"), {"--kvn-tools"});
    ASSERT_TRUE(tools.waitForFinished());
    EXPECT_EQ(tools.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tools.exitCode(), 0);
}

TEST(ToolsProcess, EndsWhenTheMainProcessHasAlreadyGone) {
    test::ChildProcess tools(test::builtPath("screenshot_tool"), {"--kvn-tools", "nobody-listens"});
    ASSERT_TRUE(tools.waitForFinished());
    EXPECT_EQ(tools.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tools.exitCode(), EXIT_FAILURE);
}

} // namespace
