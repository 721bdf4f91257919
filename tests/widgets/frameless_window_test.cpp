#include "widgets/frameless_window.h"

#include "tests/widgets/widget_test.h"
#include "widgets/browser_titlebar.h"
#include "widgets/builders.h"
#include "widgets/frame_geometry.h"
#include "widgets/widget_assistant.h"
#include "widgets/window_bases.h"

#include <QScreen>
#include <QSignalSpy>
#include <QTextEdit>

using namespace test;

namespace {

constexpr QRect kStart(300, 200, 600, 400);

/// Its content takes every mouse event right up to the borders, as a web page does.
class Window : public cKVNFrameLessWnd {
public:
    explicit Window(bool native) : cKVNFrameLessWnd(nullptr, true, native), bar(new KVNBrowserTitlebar(this, false)) {
        setLayout(ui::column({ui::all(native ? 0 : 8)}, {bar, new QTextEdit}));
        setTitleBar(bar);
        setIgnoreWidgets({bar->closeButton()});
        bar->closeButton()->installEventFilter(this);
        setGeometry(kStart);
        showAndWait(*this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        closeClicks += event->type() == QEvent::MouseButtonRelease;
        return false;
    }

    KVNBrowserTitlebar* const bar;
    int closeClicks = 0;
};

using FramelessWindow = WidgetTest;

} // namespace

TEST_F(FramelessWindow, TheWindowManagerDragsAndResizesItAndTheButtonsStillClick) {
    Window window(true);
    QSignalSpy began(&window, &Window::Sig_MousePress);
    QSignalSpy ended(&window, &Window::Sig_MouseRelese);

    const QPoint caption = centerOf(window.bar);
    pressAt(caption);
    pointAt(caption + QPoint(5, 0));
    ASSERT_EVENTUALLY(began.size() == 1);
    // Qt is told of the new place only at the end of the move.
    ASSERT_TRUE(waitFor([&] {
        pointAt(caption + QPoint(105, 60));
        return xdotool({"getwindowgeometry", QString::number(window.winId())}).contains("Position: 400,260");
    }));
    EXPECT_EQ(ended.size(), 0);
    releaseButton();
    ASSERT_EVENTUALLY(ended.size() == 1 && window.pos() == QPoint(400, 260));

    const QPoint corner = window.geometry().bottomRight() - QPoint(3, 3);
    pointAt(corner);
    ASSERT_EVENTUALLY(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SizeFDiagCursor);
    pressAt(corner);
    ASSERT_EVENTUALLY(began.size() == 2);
    ASSERT_EVENTUALLY((pointAt(corner + QPoint(80, 40)), window.size() == QSize(680, 440)));
    releaseButton();
    ASSERT_EVENTUALLY(ended.size() == 2);

    clickAt(centerOf(window.bar->closeButton()));
    ASSERT_EVENTUALLY(window.closeClicks == 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FramelessWindow, ADoubleClickMaximisesToTheWorkAreaAndRestores) {
    Window window(true);
    QSignalSpy changes(&window, &Window::Sig_WindowStateChange);
    const auto doubleClickCaption = [&] {
        pointAt(centerOf(window.bar));
        xdotool({"click", "--repeat", "2", "--delay", "20", "1"});
    };

    doubleClickCaption();
    ASSERT_EVENTUALLY(window.isMaximized() && window.geometry() == window.screen()->availableGeometry());
    EXPECT_FALSE(window.bordersAt({2, 2}));
    EXPECT_FALSE(changes.isEmpty());

    doubleClickCaption();
    ASSERT_EVENTUALLY(!window.isMaximized() && window.size() == kStart.size());
}

TEST_F(FramelessWindow, MovesAndResizesItselfInMouseMode) {
    Window window(false);
    dragBy(centerOf(window.bar), {50, 30});
    ASSERT_EVENTUALLY(window.geometry() == kStart.translated(50, 30));
    dragBy(window.mapToGlobal({2, 200}), {-40, 10});
    ASSERT_EVENTUALLY(window.geometry() == kStart.translated(50, 30).adjusted(-40, 0, 0, 0));
}

TEST_F(FramelessWindow, HitTestHeedsFixedSidesAndIgnoredWidgets) {
    Window window(true);
    EXPECT_EQ(window.bordersAt({3, 3}), Qt::TopEdge | Qt::LeftEdge);
    EXPECT_EQ(window.bordersAt({592, 200}), Qt::RightEdge);
    EXPECT_FALSE(window.bordersAt({591, 200}));
    window.setFixedWidth(600);
    EXPECT_EQ(window.bordersAt({3, 3}), Qt::TopEdge);
    window.setResizeEnable(false);
    EXPECT_FALSE(window.bordersAt({3, 3}));

    const QPoint onButton = window.mapFromGlobal(centerOf(window.bar->closeButton()));
    EXPECT_FALSE(window.isCaptionAt(onButton));
    window.bar->closeButton()->hide();
    EXPECT_TRUE(window.isCaptionAt(onButton));

    QWidget stranger;
    EXPECT_FALSE(window.setTitleBar(&stranger));
    EXPECT_TRUE(window.isCaptionAt(onButton));
    EXPECT_FALSE(window.isCaptionAt({300, 200}));
}

TEST_F(FramelessWindow, StaysMaximisedWhenItsScreenIsRemoved) {
    Window window(true);
    window.showMaximized();
    ASSERT_EVENTUALLY(window.size() == window.screen()->availableSize());
    QSignalSpy needsResize(&window, &Window::Sig_NeedResize);

    emit qApp->screenRemoved(window.screen());
    ASSERT_EQ(needsResize.size(), 1);
    EXPECT_EQ(needsResize[0][0].value<Window::emResizeEnv>(), Window::EnvScreenRemoved);
    // A round trip, so that what follows is the window manager's word and not only Qt's.
    xdotool({"getactivewindow"});
    ASSERT_EVENTUALLY(window.isMaximized() && window.size() == window.screen()->availableSize());
}

TEST_F(FramelessWindow, ComesToTheFrontMaximisedAsItWas) {
    Window window(true);
    window.showMaximized();
    ASSERT_EVENTUALLY(window.size() == window.screen()->availableSize());
    xdotool({"windowminimize", "--sync", QString::number(window.winId())});
    ASSERT_EVENTUALLY(window.isMinimized());
    KVNUIHelper::bringToFront(&window);
    ASSERT_EVENTUALLY(window.isActiveWindow() && window.windowState() == Qt::WindowMaximized);
}

TEST(FrameGeometry, EdgesStopShortOfTheMinimumAndCornersReachIt) {
    const QRect start(100, 100, 300, 200);
    const struct {
        Qt::Edges edges;
        QPoint offset;
        QRect expected;
    } cases[] = {{Qt::LeftEdge, {99, 7}, {199, 100, 201, 200}},
                 {Qt::LeftEdge, {100, 0}, start},
                 {Qt::LeftEdge | Qt::TopEdge, {100, 500}, {200, 100, 200, 200}},
                 {Qt::RightEdge | Qt::TopEdge, {10, -10}, {100, 90, 310, 210}},
                 {Qt::RightEdge | Qt::BottomEdge, {-500, -500}, {100, 100, 200, 100}}};
    for (const auto& [edges, offset, expected] : cases)
        EXPECT_EQ(ui::draggedGeometry(start, start, edges, offset, {200, 100}), expected) << int(edges);
}

TEST(PlainWindow, HidesOnCtrlWAndEscapeOnly) {
    KVNWidget window;
    window.show();
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible());
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST(WindowAssistant, ADyingWindowLeavesItsSuccessorRegistered) {
    auto first = std::make_unique<KVNQWidgetAssistant>();
    first->registerAs("viewer");
    first->closeWindow();

    QWidget window;
    KVNQWidgetAssistant second;
    second.setWidget(&window);
    second.registerAs("viewer");
    first.reset();
    ASSERT_EQ(KVNQWidgetAssistant::findByKey("viewer"), &second);

    EXPECT_TRUE(second.activate());
    CSingletonWindowsMgr::instance()->closeAllWindows();
    EXPECT_TRUE(second.isClosing());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(KVNQWidgetAssistant::findByKey("viewer"), nullptr);
}
