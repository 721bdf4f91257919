#include "screenshot/screenshot_view.h"

#include "os/file_dialogs.h"
#include "screenshot/amplifier.h"
#include "screenshot/canvas.h"
#include "screenshot/edit_bar/color_picker.h"
#include "screenshot/edit_bar/pen_tool.h"
#include "screenshot/edit_bar/screenshot_edit_view.h"
#include "screenshot/shapes/custom_text_edit.h"
#include "screenshot/shapes/shape_text.h"
#include "tests/screenshot/wallpaper.h"
#include "tests/support/desktop.h"

#include <QImageReader>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr QRect kRegion(100, 100, 1000, 500);
constexpr QColor kRed(255, 23, 0);
constexpr QColor kBlue(24, 155, 255);
constexpr int kBlueCell = 5;

/// Input goes to the window, so that Qt itself finds the widget under the mouse and moves the focus. No event loop
/// runs between the steps of a drag: nothing may depend on a paint.
class ScreenshotViewTest : public testing::Test {
protected:
    void SetUp() override { start(); }

    void start() {
        if (!view.isVisible())
            wallpaper.display(test::Wallpaper::plain());
        view.clipScreen(false);
        ASSERT_EVENTUALLY(QApplication::activeWindow() == &view);
    }

    void click(const QPoint& point) { QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, point); }
    void press(Qt::Key key) { QTest::keyClick(view.windowHandle(), key); }

    void drag(const QPoint& from, const QPoint& to) {
        QTest::mousePress(view.windowHandle(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view.windowHandle(), to);
        QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, {}, to);
    }

    template <class Row>
    void clickCell(int index) {
        const Row* row = view.findChild<Row*>();
        ASSERT_TRUE(row->isVisible());
        click(row->mapTo(&view, row->cell(index).center()));
    }

    void choose(PenToolType tool) { clickCell<PenTool>(tool); }
    void selectRegion() { drag(kRegion.topLeft(), kRegion.bottomRight()); }

    void draw(PenToolType tool, const QPoint& from, const QPoint& to) {
        choose(tool);
        drag(from, to);
    }

    void write(const QPoint& at, const char* text) {
        choose(ToolText);
        click(at);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

    Canvas& canvas() { return *view.findChild<Canvas*>(); }
    QColor exportedAt(const QPoint& point) { return canvas().grabImage().pixelColor(point - kRegion.topLeft()); }
    bool exportIsBlank() { return canvas().grabImage() == test::Wallpaper::plain().copy(kRegion); }

    test::Wallpaper wallpaper;
    ScreenshotView view;
    QSignalSpy confirmed{&view, &ScreenshotView::okScreen};
    QSignalSpy saved{&view, &ScreenshotView::saveScreen};
    QSignalSpy quit{&view, &ScreenshotView::quitScreen};

    QSize confirmedSize() { return QImage::fromData(confirmed.takeFirst()[0].toByteArray(), "PNG").size(); }
};

TEST_F(ScreenshotViewTest, TheRegionFollowsClicksDragsAndHandles) {
    QTest::mouseDClick(view.windowHandle(), Qt::LeftButton, {}, {50, 50});
    ASSERT_EQ(confirmed.size(), 1);
    EXPECT_EQ(confirmedSize(), QSize(1920, 1080));

    start();
    drag({100, 100}, {300, 100});
    choose(ToolOk);
    EXPECT_EQ(confirmedSize(), QSize(200, 1));

    start();
    selectRegion();
    view.clipScreen(true);
    drag({100, 300}, {1199, 300});
    click({20, 20});
    test::saveSnapshot(view, "screenshot-selection");
    choose(ToolOk);
    EXPECT_FALSE(confirmed[0][1].toBool());
    EXPECT_EQ(confirmedSize(), QSize(101, 500));
}

TEST_F(ScreenshotViewTest, TheMagnifierStaysOnTheDesktop) {
    const Amplifier* magnifier = view.findChild<Amplifier*>();
    QTest::mouseMove(view.windowHandle(), {500, 400});
    EXPECT_EQ(magnifier->geometry(), QRect(510, 420, 160, 135));
    test::saveSnapshot(view, "screenshot-magnifier");
    QTest::mouseMove(view.windowHandle(), {1919, 1079});
    EXPECT_EQ(magnifier->pos(), QPoint(1755, 918));
    selectRegion();
    EXPECT_FALSE(magnifier->isVisible());
}

TEST_F(ScreenshotViewTest, EscapeWhileTypingAndExitEachQuitOnce) {
    selectRegion();
    write({300, 300}, "");
    press(Qt::Key_Escape);
    EXPECT_EQ(quit.size(), 1);
    EXPECT_FALSE(view.isVisible());

    start();
    selectRegion();
    choose(ToolExit);
    EXPECT_EQ(quit.size(), 2);
    EXPECT_TRUE(confirmed.isEmpty());
}

TEST_F(ScreenshotViewTest, SavingEndsTheCaptureWhateverBecomesOfTheFile) {
    QTimer dismisser;
    int warnings = 0;
    QObject::connect(&dismisser, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            warnings += box->close();
    });
    dismisser.start(10);

    const std::tuple<QString, QByteArray, int> cases[] = {{test::scratchPath("shot.JPG"), "jpeg", 0},
                                                          {test::scratchPath("shot"), "png", 0},
                                                          {"", "", 0},
                                                          {test::scratchPath("shot/below-a-file.png"), "", 1}};
    for (const auto& [path, format, expectedWarnings] : cases) {
        os::runFileDialog.replace([path = path](const os::FileDialog&) { return QStringList(path); });
        start();
        selectRegion();
        choose(ToolSave);
        EXPECT_EQ(std::exchange<QList<QVariantList>>(saved, {}).size(), 1);
        EXPECT_EQ(QImageReader::imageFormat(path), format);
        EXPECT_EQ(warnings, expectedWarnings);
    }
}

TEST_F(ScreenshotViewTest, UndoRedoAndDeleteDecideWhatIsExported) {
    selectRegion();
    EXPECT_FALSE(view.findChild<ColorPicker*>()->isVisible());
    for (const PenToolType tool : {ToolArrow, ToolRect, ToolEllipse, ToolPen}) {
        choose(tool);
        click({500, 500});
    }
    EXPECT_FALSE(canvas().revocationPaint());

    draw(ToolRect, {400, 400}, {200, 200});
    draw(ToolRect, {300, 300}, {600, 500});
    press(Qt::Key_Delete);
    EXPECT_EQ(exportedAt({600, 450}), Qt::white);
    EXPECT_EQ(exportedAt({200, 300}), kRed);

    choose(ToolUndo);
    EXPECT_TRUE(exportIsBlank());
    EXPECT_TRUE(canvas().restorePaint());
    EXPECT_EQ(exportedAt({200, 300}), kRed);

    draw(ToolArrow, {700, 200}, {900, 200});
    EXPECT_FALSE(canvas().restorePaint());
    canvas().clear();
    EXPECT_FALSE(canvas().revocationPaint());
}

TEST_F(ScreenshotViewTest, PickingAShapeTakesOverItsStyleAndRaisesIt) {
    selectRegion();
    draw(ToolRect, {200, 200}, {400, 400});
    choose(ToolArrow);
    clickCell<ColorPicker>(kBlueCell);
    clickCell<ColorPicker>(SizeBig);
    drag({300, 300}, {500, 300});
    EXPECT_EQ(exportedAt({400, 300}), kBlue);

    click({200, 250});
    const auto* bar = view.findChild<ScreenshotEditView*>();
    EXPECT_EQ(bar->currentColor(), kRed);
    EXPECT_EQ(bar->currentPenSize(), 0.005);
    EXPECT_EQ(exportedAt({400, 300}), kRed);

    drag({700, 200}, {900, 400});
    EXPECT_EQ(exportedAt({900, 250}), kRed) << "the next shape is a rectangle too";
}

TEST_F(ScreenshotViewTest, AnEmptyTextBoxGoesOnceAndTakesNothingWithIt) {
    selectRegion();
    draw(ToolRect, {200, 200}, {400, 400});
    write({600, 300}, "");
    choose(ToolUndo);
    EXPECT_EQ(exportedAt({200, 300}), kRed);

    write({600, 300}, "");
    draw(ToolEllipse, {700, 200}, {900, 400});
    EXPECT_EQ(view.findChild<ShapeText*>(), nullptr);
    EXPECT_EQ(canvas().findChildren<BaseShape*>().size(), 2);
}

TEST_F(ScreenshotViewTest, ATextGrowsIsLeftReopenedAndDeleted) {
    selectRegion();
    write({300, 300}, "Hello!");
    press(Qt::Key_Backspace);
    auto* box = view.findChild<CustomTextEdit*>();
    const QSize middle = box->parentWidget()->size();
    clickCell<ColorPicker>(SizeBig);
    EXPECT_EQ(box->font().pixelSize(), 30);
    EXPECT_GT(box->parentWidget()->width(), middle.width());
    test::saveSnapshot(view, "screenshot-text");

    click({20, 20});
    EXPECT_TRUE(box->isReadOnly());
    QTest::mouseDClick(view.windowHandle(), Qt::LeftButton, {}, {315, 315});
    press(Qt::Key_S);
    EXPECT_EQ(box->toPlainText(), "Hellos");

    click({20, 20});
    EXPECT_FALSE(exportIsBlank());
    click({315, 315});
    press(Qt::Key_Delete);
    EXPECT_TRUE(exportIsBlank());
}

} // namespace
