#include "app/homepage/main_window.h"

#include "app/homepage/settings_form.h"
#include "app/homepage/splash_screen.h"
#include "app/login/password_dialogs.h"
#include "base/global_config.h"
#include "tests/support/bridge/browser.h"
#include "tests/support/desktop.h"
#include "tests/support/platform/platform.h"
#include "tests/support/test.h"
#include "web/view/web_view_adapter.h"
#include "widgets/browser_titlebar.h"
#include "widgets/ui_helper.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSvgWidget>
#include <QTest>

using namespace std::chrono_literals;
using sandbox::HttpResponse;

namespace {

constexpr char kHomePage[] = R"(<script>
    var events = [];
    function onEvent(id, data) { events.push(id + ' ' + decodeURIComponent(data)); }
    function onCallback() {}
</script>)";

/// A window whose page never says that it has loaded. Nobody is signed in, so its side-bar request is refused.
class MainWindow : public testing::Test {
protected:
    void SetUp() override {
        platform.http().route("/*", HttpResponse::html(kHomePage));
        test::startBrowser();
        KVNUIHelper::instance()->loadIconFont();
        window.emplace();
        view = window->findChild<KVNWebViewAdapter*>();
    }

    QString url(const std::string& path) { return QString::fromStdString(platform.http().url(path)); }

    bool isAt(const std::string& path) {
        return test::becomesTrue(*view, "window.events && decodeURI(location.href) == \"" + url(path) + '"');
    }

    void endSplash() {
        ASSERT_TRUE(isAt("ai-agent-new/#/pc-jump"));
        window->slotWebCommand("webLoaded", {});
        ASSERT_EVENTUALLY(!window->findChild<KVNSplashScreen*>());
    }

    static int separateWindows() {
        return static_cast<int>(std::ranges::count_if(
            QApplication::topLevelWidgets(), [](QWidget* widget) { return widget->inherits("KVNWebBrowser"); }));
    }

    test::Platform platform;
    std::optional<MainWindowV2> window;
    KVNWebViewAdapter* view = nullptr;
};

TEST(SplashScreen, CountsFastAndThenCreeps) {
    const std::pair<std::chrono::milliseconds, int> cases[] = {{0ms, 0}, {2s, 48},     {4s, 96},  {4999ms, 96},
                                                               {6s, 98}, {7999ms, 99}, {8s, 100}, {1h, 100}};
    for (const auto& [elapsed, percent] : cases)
        EXPECT_EQ(KVNSplashScreen::percentAfter(elapsed), percent) << elapsed.count();
}

TEST(SplashScreen, PlaysTheAnimationsInstalledBesideTheProgram) {
    // One red pixel, the first of two colours.
    const QByteArray redGif = QByteArray::fromHex("474946383961010001008000"
                                                  "00ff0000000000"
                                                  "21f90400"
                                                  "0a000000"
                                                  "2c000000000100010000"
                                                  "0202440100"
                                                  "3b");
    const QString folder = KVNGlobalConfig::appDirPath() + "static-images/splash/";
    const auto shownColours = [](const KVNSplashScreen& splash) {
        QList<QColor> colours;
        for (const QLabel* label : splash.findChildren<QLabel*>()) {
            if (!label->pixmap(Qt::ReturnByValue).isNull())
                colours += label->pixmap(Qt::ReturnByValue).toImage().pixelColor(0, 0);
        }
        return colours;
    };

    test::writeFile(folder + "globe.gif", redGif);
    const std::optional<KVNSplashScreen> installed(std::in_place, nullptr);
    EXPECT_EQ(shownColours(*installed), QList<QColor>{Qt::red});

    const auto builtInPictures = [](const KVNSplashScreen& splash) {
        return splash.findChildren<QSvgWidget*>().size();
    };
    EXPECT_EQ(builtInPictures(*installed), 4);

    // One that cannot be read leaves the built-in one in its place, rather than an empty label.
    test::writeFile(folder + "full_screen.gif", "GIF89a, cut short");
    QFile::remove(folder + "globe.gif");
    const std::optional<KVNSplashScreen> damaged(std::in_place, nullptr);
    EXPECT_EQ(builtInPictures(*damaged), 5);

    QDir(folder).removeRecursively();
    const std::optional<KVNSplashScreen> builtIn(std::in_place, nullptr);
    EXPECT_THAT(shownColours(*builtIn), testing::IsEmpty());
    EXPECT_EQ(builtInPictures(*builtIn), 5);
}

TEST(ForgottenPasswordDialog, ResetsWithinTheSettingsFormAndCoversAllButItsMargin) {
    KVNUIHelper::instance()->loadIconFont();
    // It deletes itself when it closes. As the pop-up that it is in use, it would close as the dialog comes up.
    const QPointer<KVNSettingsForm> form = new KVNSettingsForm;
    form->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    form->move(300, 120);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QWidget* const inside = form->findChild<QWidget*>("widget_change_password_");
    ASSERT_TRUE(inside);

    const auto inspect = [](const std::function<void(KVNForgetPwdDialog&)>& check) {
        QTimer::singleShot(0, [check] {
            auto* dialog = qobject_cast<KVNForgetPwdDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            check(*dialog);
            dialog->close();
        });
    };
    inspect([&](KVNForgetPwdDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "重置密码");
        EXPECT_EQ(dialog.findChild<QLabel*>("label_main_title_")->text(), "重置密码");
        EXPECT_EQ(dialog.size(), QSize(400, 540));
        ASSERT_TRUE(form);
        EXPECT_EQ(dialog.pos(), form->mapToGlobal(QPoint(20, 20)));
        test::saveSnapshot(dialog, "reset-dialog-over-settings");
    });
    KVNForgetPwdDialog::showModal(form, "13800000000", false);

    inspect([&](KVNForgetPwdDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "重置密码");
        EXPECT_EQ(dialog.size(), QSize(440, 615));
    });
    KVNForgetPwdDialog::showModal(inside, {}, false);

    inspect([](KVNForgetPwdDialog& dialog) { EXPECT_EQ(dialog.windowTitle(), "忘记密码"); });
    KVNForgetPwdDialog::showModal(nullptr, {}, false);
    ASSERT_TRUE(form);
    form->close();
}

TEST_F(MainWindow, TheSplashEndsByItselfWhenThePageStaysSilent) {
    const QPointer splash = window->findChild<KVNSplashScreen*>();
    ASSERT_TRUE(splash);
    EXPECT_EQ(window->size(), QSize(1280, 800));
    EXPECT_EQ(splash->geometry(), window->geometry());
    test::saveSnapshot(*splash, "splash");
    ASSERT_EVENTUALLY(!splash);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindow, FollowsItsButtonsAndThePagesCommands) {
    endSplash();
    const auto* bar = window->findChild<KVNBrowserTitlebar*>();
    QTest::mouseClick(bar->maximizeButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(window->isMaximized() && window->width() > 1280);
    QTest::mouseClick(bar->maximizeButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(!window->isMaximized() && window->width() == 1280);
    QTest::mouseClick(bar->minimizeButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(window->isMinimized() && !window->isActiveApp());
    window->slotShowMainView();
    ASSERT_EVENTUALLY(!window->isMinimized() && window->isActiveApp());

    window->slotWebCommand("CLOSEWINDOW", {});
    EXPECT_FALSE(window->isVisible());
    window->fireWalletAction("recharge");
    EXPECT_TRUE(test::becomesTrue(*view, R"(events.includes('wallet.action {"action":"click","type":"recharge"}'))"));
}

TEST_F(MainWindow, OnlyWebLinksReachThePage) {
    endSplash();
    window->loadPageUrl("/first");
    ASSERT_TRUE(isAt("first"));
    window->openMessageUrl("", url("second#';window.hijacked=1;'"));
    ASSERT_TRUE(isAt("second#';window.hijacked=1;'"));
    EXPECT_EQ(separateWindows(), 0);

    window->loadPageUrl("javascript:window.hijacked=1");
    window->loadPageUrl("relative");
    window->openMessageUrl("", "javascript://127.0.0.1/%0Awindow.hijacked=1");
    window->openMessageUrl("", url("third").replace("127.0.0.1", "127.0.0.2"));
    window->loadPageUrl("/second#after");
    ASSERT_TRUE(isAt("second#after"));
    EXPECT_EQ(test::evaluate(*view, "typeof hijacked"), "undefined");
    EXPECT_EQ(separateWindows(), 2);
}

} // namespace
