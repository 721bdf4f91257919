#include "app/login/env_dialogs.h"
#include "app/login/env_list_view.h"
#include "app/login/proxy_dialog.h"
#include "net/http/proxy_manager.h"
#include "tests/app/login/login_fixture.h"
#include "widgets/check_button.h"
#include "widgets/topbar.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace sandbox;
using namespace testing;

namespace {

class Settings : public LoginTest {
protected:
    static void clickForReal(const QWidget* widget, int times = 1) {
        // A busy machine may leave a long time between the clicks.
        QApplication::setDoubleClickInterval(10'000);
        const QPoint middle = widget->mapToGlobal(widget->rect().center());
        test::xdotool(QString("mousemove %1 %2 click --repeat %3 --delay 100 1")
                          .arg(middle.x())
                          .arg(middle.y())
                          .arg(times)
                          .split(' '));
    }

    static void clickRow(int row) {
        QListWidget* list = find<QListWidget>();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    static void addEnvironment(const QString& url) {
        click("add_url_btn");
        fill("env_url", url);
        test::saveSnapshot(*find<AddUrlDialog>(), "login-env-add");
        click("verify");
    }

    static void setProxySwitch(bool on) {
        click("checkbox_proxy_");
        ASSERT_EVENTUALLY(find<XCheckButton>()->isChecked() == on);
    }

    static KVNProxyManager& proxies() { return *KVNProxyManager::instance(); }
};

TEST_F(Settings, AnEnvironmentIsAddedRemovedAndSwitchedTo) {
    openLoginWindow();
    clickForReal(find("label_logo_"), 2);
    const QListWidget* list = find<QListWidget>();
    addEnvironment("http://127.0.0.2:1");
    EXPECT_EQ(list->item(0)->text(), "自定义环境-->(http://127.0.0.2:1/)");
    EXPECT_EQ(list->window()->size(), QSize(532, 108));

    // The built-in one stays.
    for (const int row : {1, 0}) {
        clickRow(row);
        test::saveSnapshot(*find<SwitchEnvConfirm>(), "login-env-confirm");
        click("remove_btn");
        EXPECT_EQ(list->count(), row + 1);
    }
    test::saveSnapshot(*list->window(), "login-env-list");

    addEnvironment("http://127.0.0.2:2/");
    clickRow(0);
    click("ok_btn");
    EXPECT_THAT(manager().restartArguments(), Optional(IsEmpty()));
    EXPECT_EQ(KVNGlobalConfig().baseUrl(), "http://127.0.0.2:2/");
}

TEST_F(Settings, AProxyIsTestedStoredAndUsed) {
    HttpServer proxy("127.0.0.2");
    proxy.route("*", HttpResponse::error(407));
    openLoginWindow();
    clickForReal(find<topbar>()->buttons().last());
    setProxySwitch(true);
    fill("lineEdit_host_", "127.0.0.2");
    EXPECT_FALSE(find("pushButton_verify_")->isEnabled());
    fill("lineEdit_port_", QString::number(proxy.port()));
    fill("lineEdit_password_", "hunter2");
    EXPECT_EQ(find<QLineEdit>("lineEdit_password_")->echoMode(), QLineEdit::Password);

    click("pushButton_verify_");
    EXPECT_TRUE(showsText("连接失败"));
    EXPECT_FALSE(proxies().isProxyActive());
    test::saveSnapshot(*find<LoginSettingDialog>(), "login-proxy");

    proxy.route("*", HttpResponse::failure(500, "through the proxy"));
    click("pushButton_verify_");
    EXPECT_FALSE(shown<LoginSettingDialog>());
    EXPECT_EQ(signIn(kEmployee).message, "through the proxy");
}

TEST_F(Settings, GivingUpAnActiveProxyRestartsTheProgram) {
    proxies().saveManualProxy("127.0.0.2", "1", {}, {});
    (new LoginSettingDialog)->show();
    click("label_close_");
    EXPECT_TRUE(proxies().isProxyActive());
    EXPECT_FALSE(manager().restartArguments());

    (new LoginSettingDialog)->show();
    ASSERT_EVENTUALLY(find<XCheckButton>()->isChecked());
    setProxySwitch(false);
    setProxySwitch(true);
    EXPECT_TRUE(find("pushButton_verify_")->isEnabled());
    setProxySwitch(false);
    click("label_close_");
    EXPECT_FALSE(proxies().isProxyActive());
    EXPECT_THAT(manager().restartArguments(), Optional(ElementsAre("--clean-cache")));
}

} // namespace
