#include "business/session/login_biz.h"
#include "os/file_dialogs.h"
#include "tests/support/desktop.h"
#include "tests/web/view/site.h"
#include "web/bridge/system/system_module.h"
#include "web/view/windows/agent_process_widget.h"
#include "web/view/windows/float_web_browser.h"
#include "web/view/windows/preview_view.h"
#include "web/view/windows/web_browser.h"
#include "widgets/browser_titlebar.h"
#include "widgets/ui_helper.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest/QSignalSpy>
#include <QtTest/qtestmouse.h>

namespace {

using test::evaluate;

class Windows : public test::Site {
protected:
    Windows() {
        KVNUIHelper::instance()->loadIconFont();
        home.route("/one", page("<title>&lt;b>one</title><h1>one</h1>"));
        home.route("/two", page("<title>two</title><h1>two</h1>"));
    }
};

TEST_F(Windows, AStandAloneWindowFollowsItsPageAndItsButtons) {
    const QPointer<KVNWebBrowser> window = KVNWebBrowser::openUrl(at(home, "one"), 0, -5, {});
    const std::string key = window->key();
    const auto& bar = *window->findChild<KVNBrowserTitlebar*>();
    EXPECT_EQ(window->size(), QSize(1280, 800));
    EXPECT_EQ(window->minimumSize(), QSize(800, 600));
    EXPECT_EQ(KVNQWidgetAssistant::findByKey(key), window.data());
    ASSERT_EVENTUALLY(bar.pageTitle()->text() == "<b>one" && !window->view().isLoading());
    EXPECT_EQ(bar.pageTitle()->textFormat(), Qt::PlainText);
    const QImage greyArrow = bar.backButton()->pixmap(Qt::ReturnByValue).toImage();

    window->setTitle("fixed");
    window->loadUrl(at(home, "two"));
    ASSERT_EVENTUALLY(window->view().title() == "two" && !window->view().isLoading());
    EXPECT_EQ(window->windowTitle(), "fixed");
    EXPECT_EVENTUALLY(bar.backButton()->pixmap(Qt::ReturnByValue).toImage() != greyArrow);
    QTest::mouseClick(bar.backButton(), Qt::LeftButton);
    ASSERT_IN_PAGE(*window, "location.pathname === '/one' && call");
    test::saveSnapshot(*window, "web-browser");

    window->view().navigate("javascript:void call('system', 'closeWindow')");
    ASSERT_EVENTUALLY(!window);
    EXPECT_FALSE(KVNQWidgetAssistant::findByKey(key));
}

TEST_F(Windows, APreloadedWindowOnlyHidesUntilItIsClosedForGood) {
    KVNJSProcSystemModule module;
    const QString url = at(home, "ai-agent-new/?inPc=1#/desktop/market/mcp");
    EXPECT_FALSE(module.preloadedWindow(url));
    module.preloadPages();
    KVNWebBrowser* const window = module.preloadedWindow(url);
    ASSERT_TRUE(window && window->isHidden());
    window->show();
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isHidden());
    CSingletonWindowsMgr::instance()->closeAllWindows();
    ASSERT_EVENTUALLY(!module.preloadedWindow(url));
}

TEST_F(Windows, AUrlGivenWhileAnotherPageLoadsIsLoadedInItsPlace) {
    Response slow = page("<title>slow</title>");
    slow.stallAfter = 0;
    home.route("/slow", slow);
    const auto view = open(at(home, "one"));
    view->load(at(home, "slow"));
    ASSERT_EVENTUALLY(view->isLoading());
    view->load(at(home, "two"));
    ASSERT_IN_PAGE(*view, "document.title === 'two'");
    home.resumeStalled();
}

TEST_F(Windows, TwoQuickPreviewsShowTheSecondAndClosingOnlyEmptiesTheWindow) {
    KVNWebPreviewView* const window = KVNWebPreviewView::instance();
    const qint64 sent = QDateTime({2026, 3, 3}, {14, 5}).toMSecsSinceEpoch();
    window->showPreview({at(home, "one"), "one.zip", "B", sent});
    window->showPreview({at(home, "two"), "<i>report.pdf", "A", sent});
    ASSERT_IN_PAGE(*window, "document.title === 'two'");
    const QLabel& name = *window->findChild<QLabel*>("name");
    EXPECT_EQ(name.text(), "<i>report.pdf  (FromA|03/03 14:05)");
    EXPECT_EQ(name.textFormat(), Qt::PlainText);
    test::saveSnapshot(*window, "preview");

    window->close();
    ASSERT_IN_PAGE(*window, "location.href === 'about:blank'");
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(KVNWebPreviewView::instance(), window);

    for (const auto& [file, icon] : {std::pair{"a.PPTX", "PowerPoint"},
                                     {"a.JPEG", "image"},
                                     {"a.psd", "Ps"},
                                     {"a.xlsm", "Excel"},
                                     {"a.aif", "AI"},
                                     {"pdf.7z", "Generic"}}) {
        EXPECT_EQ(QFileInfo(KVNWebPreviewView::iconPathOf(file)).baseName(), icon);
        EXPECT_FALSE(QPixmap(KVNWebPreviewView::iconPathOf(file)).isNull());
    }
}

TEST_F(Windows, APreviewsDownloadTakesTheCookiesOnlyToThePlatform) {
    CLoginBiz::instance()->SetCookies({{"token", "secret"}});
    const QString target = test::scratchPath("saved");
    os::runFileDialog.replace([&](const os::FileDialog&) { return QStringList(target); });
    for (const auto& [server, cookie] : {std::pair{&home, "secret"}, {&foreign, ""}}) {
        server->route("/file", Response::text(server->url()));
        KVNWebPreviewView::instance()->showPreview({.name = "a.txt", .url = at(*server, "file?127.0.0.1")});
        KVNWebPreviewView::instance()->findChild<QPushButton*>("download")->click();
        ASSERT_TRUE(test::waitFor([&, url = server->url()] { return test::readFile(target) == url.c_str(); }));
        EXPECT_EQ(server->requests("/file").at(0).cookie("token"), cookie);
    }
}

TEST_F(Windows, TheAgentWindowKeepsItsNewsUntilThePageHasLoadedAndThenObeysIt) {
    home.route("/ai-agent-new/execute-window.html", page("<h1>agent</h1><script>call('system', 'webLoaded')</script>"));
    const QPointer<KVNAgentProcessWidget> window = new KVNAgentProcessWidget;
    const QPointer<KVNFloatWebBrowser> browser = window->findChild<KVNFloatWebBrowser*>();
    const QSignalSpy closed(window.data(), &KVNAgentProcessWidget::sigWindowClosed);
    window->autoShow = false;
    window->setHomePosition(300, 200);
    window->slotReceivedNewMsg("1");
    window->notifyAgentChange("a7");
    EXPECT_FALSE(window->isVisible());
    ASSERT_IN_PAGE(*browser, "events.length === 2");
    window->slotWebLoadEnd();
    window->slotReceivedNewMsg("2");
    EXPECT_EQ(evaluate(*browser, "events"), R"(varrow.agent.change {"agent_id":"a7"},)"
                                            "nodeserver.received.agent.message 1,nodeserver.received.agent.message 2");
    // Loaded again, as after its renderer died, the page learns once more whose run it shows.
    browser->view().reload(false);
    ASSERT_IN_PAGE(*browser, R"(String(events) === 'varrow.agent.change {"agent_id":"a7"}')");
    const QRect normal(316, 238, 368, 540);
    ASSERT_EVENTUALLY(browser->isVisible() && browser->geometry() == normal);
    test::saveSnapshot(*window, "agent-frame");

    evaluate(*browser, "call('system', 'expandWindow')");
    const QRect expanded(48, 70, 1824, 956);
    ASSERT_EVENTUALLY(browser->geometry() == expanded);
    // As when the window manager answers an older move of the page after the last one.
    browser->move(normal.topLeft());
    ASSERT_EVENTUALLY(browser->geometry() == expanded);
    window->slotWebCommand("RESTOREWINDOW");
    ASSERT_EVENTUALLY(browser->geometry() == normal);
    EXPECT_FALSE(browser->close());
    evaluate(*browser, "call('system', 'closeWindow')");
    EXPECT_TRUE(window->isHidden() && browser->isHidden());

    window->slotShouldCloseWindow();
    ASSERT_EVENTUALLY(!window && !browser);
    EXPECT_EQ(closed.size(), 1);
}

} // namespace
