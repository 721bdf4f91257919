#include "app/homepage/main_window.h"
#include "app/homepage/quota.h"
#include "app/homepage/settings_form.h"
#include "app/homepage/splash_screen.h"
#include "app/login/login_manager.h"
#include "app/login/logout_form.h"
#include "app/login/password_dialogs.h"
#include "base/global_config.h"
#include "os/file_dialogs.h"
#include "sandbox/server/api/account.h"
#include "sandbox/server/sandbox.h"
#include "sandbox/server/world/generator.h"
#include "store/tables/message_box_table.h"
#include "tests/support/app_file.h"
#include "tests/support/bridge/browser.h"
#include "tests/support/bridge/test_page.h"
#include "tests/support/desktop.h"
#include "tests/support/test.h"
#include "web/view/web_view_adapter.h"
#include "widgets/browser_titlebar.h"
#include "widgets/identity_switch_popup.h"
#include "widgets/message_box_popup.h"
#include "widgets/quota_popups.h"
#include "widgets/theme.h"
#include "widgets/toast_message.h"
#include "widgets/ui_helper.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <optional>

#include <nlohmann/json.hpp>

using sandbox::HttpResponse;

namespace {

constexpr char kHomePage[] = R"(<script>
    var events = [];
    function onEvent(id) { events.push(id); }
    function onCallback() {}
</script>)";

void pointAt(const QWidget* widget, const QStringList& then = {}) {
    const QPoint point = widget->mapToGlobal(widget->rect().center());
    test::xdotool(QStringList{"mousemove", QString::number(point.x()), QString::number(point.y())} + then);
}

void click(const QWidget* widget) {
    pointAt(widget, {"click", "1"});
}

/// What the pages are told of the side bar.
nlohmann::json desktopConfig() {
    return test::TestPage().call("system", "getDesktopConfig").json();
}

bool shows(const QWidget* widget, const QString& text) {
    const auto hasText = [&](const auto* child) { return child->isVisible() && child->text() == text; };
    return std::ranges::any_of(widget->findChildren<QLabel*>(), hasText) ||
           std::ranges::any_of(widget->findChildren<QLineEdit*>(), hasText) ||
           std::ranges::any_of(widget->findChildren<QPushButton*>(), hasText);
}

/// The main window of a user who has really signed in, worked with the real pointer.
class AccountBarTest : public testing::Test {
protected:
    void signIn(const std::string& uid) {
        platform.configureClient(QCoreApplication::applicationDirPath());
        platform.http().route("/ai-agent-new/*", HttpResponse::html(kHomePage));
        test::startPlatformServices();
        test::startBrowser();
        KVNUIHelper::instance()->loadIconFont();
        ui::applyApplicationFont();

        // The result comes from a worker, so it is taken on this thread and not by a QSignalSpy, which would
        // append to its list there while this thread reads it.
        std::optional<bool> succeeded;
        const QObject receiver;
        QObject::connect(LoginManager::instance(), &LoginManager::sigLoginResult, &receiver,
                         [&](bool succeed) { succeeded = succeed; });
        const QString mobile = QString::fromStdString(platform.world()->accounts[uid].mobile);
        LoginManager::instance()->passwordLogin("1", mobile, sandbox::kPassword, {});
        ASSERT_EVENTUALLY(succeeded.has_value());
        ASSERT_TRUE(*succeeded);

        window.emplace();
        bar = window->findChild<KVNBrowserTitlebar*>();
        view = window->findChild<KVNWebViewAdapter*>();
        ASSERT_TRUE(test::becomesTrue(*view, "!!window.events"));
        window->slotWebCommand("webLoaded", {});
        ASSERT_EVENTUALLY(!window->findChild<KVNSplashScreen*>() && window->isActiveWindow());
    }

    template <class Popup>
    Popup* visible() const {
        const auto all = window->findChildren<Popup*>();
        const auto found = std::ranges::find_if(all, &QWidget::isVisible);
        return found == all.end() ? nullptr : *found;
    }

    template <class Popup>
    Popup* hover(const QWidget* anchor) {
        pointAt(anchor);
        if (!test::waitFor([&] { return visible<Popup>() != nullptr; }))
            throw std::runtime_error(std::string("no ") + Popup::staticMetaObject.className());
        return visible<Popup>();
    }

    void leave() {
        test::xdotool({"mousemove", "5", "5"});
        ASSERT_EVENTUALLY(!QApplication::activePopupWidget());
    }

    void choosePersonalIdentity() {
        click(bar->identityTrigger());
        ASSERT_EVENTUALLY(visible<KVNIdentitySwitchPopup>());
        test::saveSnapshot(*visible<KVNIdentitySwitchPopup>(), "account_identity");
        click(window->findChild<QWidget*>("row_identity_personal"));
    }

    sandbox::Sandbox platform;
    std::optional<MainWindowV2> window;
    KVNBrowserTitlebar* bar = nullptr;
    KVNWebViewAdapter* view = nullptr;
};

TEST(Points, HaveTwoDecimalsUnlessThereAreNone) {
    const std::pair<double, const char*> cases[] = {{12.5, "12.50"}, {3, "3.00"}, {0.001, "0"}, {-0.004, "0"}};
    for (const auto& [points, text] : cases)
        EXPECT_EQ(formatPoints(points), text);
}

TEST_F(AccountBarTest, PopUpsFollowTheCursor) {
    const int64_t notice = platform.desk().post(sandbox::kEmployee, "系统维护", "今晚十点", "https://example.com/");
    signIn(sandbox::kEmployee);
    ASSERT_EVENTUALLY(shows(bar, "50000.00"));
    ASSERT_EVENTUALLY(KVNDB::TqAimsgboxmsgsDao::instance()->SelectByMsgId(notice));
    test::saveSnapshot(*bar, "account_bar");

    auto* quota = hover<KVNEnterpriseQuotaDetailPopup>(bar->quotaArea());
    EXPECT_TRUE(shows(quota, "旗舰版"));
    EXPECT_FALSE(shows(quota, "查看使用情况 >"));
    test::saveSnapshot(*quota, "account_enterprise_quota");
    pointAt(quota);
    QTest::qWait(600); // Twice what it takes to close.
    EXPECT_TRUE(quota->isVisible());

    auto* notices = hover<KVNMessageBoxPopup>(bar->messageBoxEntry());
    EXPECT_EQ(notices->findChild<QListView*>()->model()->rowCount(), 1);
    test::saveSnapshot(*notices, "account_message_box");
    EXPECT_FALSE(quota->isVisible());
    leave();

    auto* settings = hover<KVNSettingsForm>(bar->avatarArea());
    EXPECT_TRUE(shows(settings, "沙盒科技"));
    EXPECT_FALSE(shows(settings, "后台管理"));
    leave();
}

TEST_F(AccountBarTest, ASwitchOfIdentityChangesQuotaSideBarAndSettings) {
    signIn(sandbox::kAdministrator);
    ASSERT_EVENTUALLY(desktopConfig().value("belongType", "") == "TENANT");
    const nlohmann::json menu = nlohmann::json::parse(desktopConfig()["menuConfig"].get<std::string>());
    EXPECT_EQ(menu.at(0)["code"], "chats");
    auto* settings = hover<KVNSettingsForm>(bar->avatarArea());
    EXPECT_TRUE(shows(settings, "后台管理"));
    test::saveSnapshot(*settings, "settings_administrator");
    leave();

    platform.http().clearRequests();
    choosePersonalIdentity();
    ASSERT_EVENTUALLY(shows(bar, "个人版") && shows(bar, "1280.25"));
    EXPECT_EQ(platform.http().requests(sandbox::kPersonalQuota).at(0).cookie("identify"), "0");
    EXPECT_EQ(KVNGlobalConfig::instance()->lastTenantValue(sandbox::kAdministrator), sandbox::SignIn::kPersonalOrg);
    ASSERT_EVENTUALLY(platform.http().requests(sandbox::Desk::kSideBar).size() == 1);
    EXPECT_EQ(platform.http().requests(sandbox::Desk::kSideBar)[0].json()["belongType"], "SITE");
    ASSERT_EVENTUALLY(desktopConfig().value("belongType", "") == "SITE");

    settings = hover<KVNSettingsForm>(bar->avatarArea());
    EXPECT_EVENTUALLY(shows(settings, "1500.50"));
    EXPECT_FALSE(shows(settings, "后台管理") || shows(settings, "租户"));
    test::saveSnapshot(*settings, "settings_personal");
    leave();

    auto* quota = hover<KVNQuotaPackageDetailPopup>(bar->quotaArea());
    EXPECT_TRUE(shows(quota, "专业版") && shows(quota, "1200.00") && shows(quota, "300.50"));
    test::saveSnapshot(*quota, "account_personal_quota");
    click(quota->findChild<QPushButton*>());
    EXPECT_TRUE(test::becomesTrue(*view, "events.includes('wallet.action')"));
}

TEST_F(AccountBarTest, ARefusedSwitchOnlyShowsAToast) {
    signIn(sandbox::kEmployee);
    platform.http().route(sandbox::SignIn::kSelectOrg, HttpResponse::error(500));
    choosePersonalIdentity();
    ASSERT_EVENTUALLY(visible<KVNToastMessage>());
    EXPECT_TRUE(shows(bar, "企业版"));
}

TEST_F(AccountBarTest, OffersTheGuideWhileAStepIsLeft) {
    signIn(sandbox::kLoner);
    ASSERT_EVENTUALLY(bar->userGuideButton()->isVisible());
    click(bar->userGuideButton());
    EXPECT_TRUE(test::becomesTrue(*view, "events.includes('system.ui.openuserguid')"));

    const std::pair<const char*, bool> cases[] = {{R"({"1":true,"2":true,"3":true,"4":true})", false},
                                                  {R"({"1":true,"2":true,"3":true})", true},
                                                  {"no JSON", false}};
    for (const auto& [config, offered] : cases) {
        platform.http().route(sandbox::kUserConfig, HttpResponse::success(config));
        platform.http().clearRequests();
        window->checkUserGuide();
        ASSERT_EVENTUALLY(!platform.http().requests(sandbox::kUserConfig).empty());
        if (offered)
            EXPECT_EVENTUALLY(bar->userGuideButton()->isVisible());
        else
            EXPECT_FALSE(
                test::waitFor([&] { return bar->userGuideButton()->isVisible(); }, std::chrono::milliseconds(300)));
    }
}

TEST_F(AccountBarTest, TheSettingsRowsLeadWhereTheySay) {
    platform.world()->organisations[sandbox::kOrganisation].name = "一二三四五六七八九十一二三四五六";
    signIn(sandbox::kEmployee);
    const QString folder = test::scratchPath("work");
    os::runFileDialog.replace([folder](const os::FileDialog&) { return QStringList{folder}; });

    window->showSettingsLater();
    ASSERT_EVENTUALLY(visible<KVNSettingsForm>());
    auto* settings = visible<KVNSettingsForm>();
    EXPECT_TRUE(shows(settings, "一二三四五六七八九十一二三四五..."));
    const QSignalSpy upgrades(settings, &KVNSettingsForm::sigShowUpgradeView);
    click(settings->findChild<QWidget*>("widget_version_info_"));
    click(settings->findChild<QWidget*>("lineEdit_work_path_"));
    ASSERT_EVENTUALLY(shows(settings, folder));
    EXPECT_EQ(KVNGlobalConfig::instance()->nodeCachePath(), folder);
    EXPECT_TRUE(upgrades.isEmpty());

    settings->setUpgradeAvailable(true);
    test::saveSnapshot(*settings, "settings_employee");
    click(settings->findChild<QWidget*>("widget_logout_info_"));
    ASSERT_EVENTUALLY(visible<LogOutForm>());
    EXPECT_FALSE(visible<KVNSettingsForm>());
}

TEST_F(AccountBarTest, ThePasswordIsResetBySmsWhereThePlatformHasIt) {
    signIn(sandbox::kEmployee);
    for (const bool sms : {false, true}) {
        KVNGlobalConfig::instance()->setSupportSmsm(sms);
        // From a timer, since the dialog may run an event loop of its own.
        std::optional<bool> showedPhone;
        QTimer watch;
        watch.callOnTimeout([&] {
            if (auto* dialog = visible<PasswordDialog>()) {
                showedPhone = shows(dialog, LoginManager::instance()->getMobile());
                test::saveSnapshot(*dialog, dialog->metaObject()->className());
                dialog->close();
            }
        });
        watch.start(50);
        QTest::mouseClick(hover<KVNSettingsForm>(bar->avatarArea())->findChild<QWidget*>("widget_change_password_"),
                          Qt::LeftButton);
        test::xdotool({"mousemove", "5", "5"});
        ASSERT_EVENTUALLY(showedPhone.has_value());
        EXPECT_EQ(showedPhone, sms);
    }
}

} // namespace
