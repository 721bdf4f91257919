#include "app/login/carousel.h"
#include "app/login/countdown.h"
#include "app/login/env_list_view.h"
#include "app/login/password_dialogs.h"
#include "app/login/password_page.h"
#include "app/login/six_digit_code_input.h"
#include "app/login/slider_captcha.h"
#include "base/global_config.h"
#include "tests/app/login/login_fixture.h"
#include "tests/support/desktop.h"
#include "widgets/extern_lab.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

using namespace sandbox;
using namespace testing;

namespace {

constexpr char kNewPassword[] = "Another#2027";

class Pages : public LoginTest {
protected:
    QWidget* openPasswordPage() {
        QWidget* window = openLoginWindow();
        click("label_to_pwd_");
        return window;
    }

    void submitPassword(const QString& account, const QString& password) {
        fill("lineEdit_account_", account);
        fill("lineEdit_pwd_", password);
        QTest::keyClick(find("lineEdit_pwd_"), Qt::Key_Return);
    }

    void signOut() {
        waitForWorkers();
        manager().logout(false);
        find("KVNUniversalLoginForm");
        waitForWorkers();
        QCoreApplication::processEvents();
        click("label_to_pwd_");
    }

    QString sentCode() { return QString::fromStdString(platform.smsCodes().codeOf(phone.toStdString())); }

    static void pasteCode(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(find<KVNSixDigitCodeInput>()->focusProxy(), Qt::Key_V, Qt::ControlModifier);
    }

    /// The platform names the title "Acme" and a logo that the panel fits into 240 x 48.
    void serveBrand() {
        QImage logo(300, 60, QImage::Format_RGB32);
        logo.fill(Qt::red);
        ASSERT_TRUE(logo.save(test::scratchPath("logo.png")));
        platform.http().route("/logo.png", HttpResponse::fromFile(test::scratchPath("logo.png").toStdString()));
        platform.http().route(SignIn::kPageConfig,
                              HttpResponse::success({{"configJson", R"({"title":"Acme","logo":"/logo.png"})"}}));
    }
    static bool showsBrand() { return showsText("Acme") && find("label_logo_")->size() == QSize(240, 48); }

    const QString phone = mobileOf(kEmployee);
};

TEST(Carousel, ShowsThePicturesInstalledBesideTheProgramAndTheBuiltInOnesForTheRest) {
    const QString folder = KVNGlobalConfig::appDirPath() + "static-images/login/carousel/";
    QImage installed(34, 49, QImage::Format_RGB32);
    installed.fill(QColor("#123456"));
    ASSERT_TRUE(QDir().mkpath(folder) && installed.save(folder + "login_loop_2.png"));
    KVNLoginCarouselWidget carousel;
    const auto middle = [&] {
        return carousel.grab().toImage().pixelColor(carousel.width() / 2, carousel.height() / 2);
    };
    const QColor first = middle();
    EXPECT_NE(first, QColor("#123456"));
    carousel.selectSlide(1);
    EXPECT_EQ(middle(), QColor("#123456"));
    test::saveSnapshot(carousel, "carousel-installed");
    carousel.selectSlide(2);
    EXPECT_NE(middle(), QColor("#123456"));
    QDir(folder).removeRecursively();
}

TEST_F(Pages, AWrongPasswordShowsItsTipAndThenAPictureCodeIsAsked) {
    QWidget* window = openPasswordPage();
    test::saveSnapshot(*window, "login-password");
    submitPassword(' ' + phone, "wrong");
    ASSERT_EVENTUALLY(showsText(SignIn::kWrongPassword));

    platform.signInApi().requirePictureCode(phone.toStdString());
    submitPassword(phone, QString(kPassword) + ' ');
    ASSERT_EVENTUALLY(!platform.signInApi().pictureCode(phone.toStdString()).empty());
    ASSERT_EVENTUALLY(!shown<KVNExternLab>());
    fill("lineEdit_image_code_", platform.signInApi().pictureCode(phone.toStdString()).c_str());
    test::saveSnapshot(*window, "login-picture-code");
    click("pushButton_login_");
    ASSERT_EVENTUALLY(manager().mainWindow() && !shown("KVNUniversalLoginForm"));
}

TEST_F(Pages, ARememberedPasswordComesBackWholeUntilItsOwnerClearsTheBox) {
    const QString password = "a{A&P}b";
    platform.world()->accounts.at(kEmployee).password = password.toStdString();
    openPasswordPage();
    find<QCheckBox>()->setChecked(true);
    // The page takes the answer before the main window comes.
    QString rememberedAtHandOver;
    manager().setMainWindowFactory([&] {
        rememberedAtHandOver = setting("rememberinfo");
        return new RecordingWindow(windowCalls);
    });
    submitPassword(phone, password);
    ASSERT_EVENTUALLY(manager().isLoggedIn());
    EXPECT_NE(rememberedAtHandOver, "");

    signOut();
    EXPECT_EQ(find<QLineEdit>("lineEdit_pwd_")->text(), password);
    find<QCheckBox>()->setChecked(false);
    submitPassword(mobileOf(kLoner), kPassword);
    ASSERT_EVENTUALLY(manager().isLoggedIn());

    signOut();
    EXPECT_EQ(find<QLineEdit>("lineEdit_account_")->text(), phone);
    find<QCheckBox>()->setChecked(false);
    click("pushButton_login_");
    ASSERT_EVENTUALLY(manager().isLoggedIn());
    EXPECT_EQ(setting("rememberinfo"), "");
}

class Methods : public Pages, public WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(Methods, DecideTheFirstPageAndItsLink) {
    const auto [sms, password] = GetParam();
    platform.signInApi().allowMethods(sms, password);
    openLoginWindow();
    const bool passwordOnly = password && !sms;
    EXPECT_EQ(bool(shown("lineEdit_pwd_")), passwordOnly);
    EXPECT_EQ(shown("label_to_pwd_") || shown("label_to_sms_"), sms == password);
    EXPECT_EQ(setting("supportsmsm"), passwordOnly ? "0" : "1");
}

INSTANTIATE_TEST_SUITE_P(All, Methods,
                         Values(std::tuple(false, false), std::tuple(true, false), std::tuple(false, true)));

TEST_F(Pages, TheLastTitleAndLogoServeWhileThePlatformIsAway) {
    serveBrand();
    QWidget* window = openLoginWindow();
    ASSERT_EVENTUALLY(showsBrand());

    platform.http().stop();
    window->hide();
    manager().slotUILoginResult(true);
    manager().showLoginWindow(false);
    ASSERT_EVENTUALLY(showsBrand());
}

// The password page is made only when it is first shown, after the brand has come.
TEST_F(Pages, APageMadeLaterWearsTheBrandAndItsLogoOpensTheEnvironments) {
    serveBrand();
    openLoginWindow();
    ASSERT_EVENTUALLY(showsBrand());
    ASSERT_FALSE(shown<KVNLoginPwdEntryPage>());

    click("label_to_pwd_");
    const auto* page = find<KVNLoginPwdEntryPage>();
    EXPECT_TRUE(showsBrand());
    EXPECT_TRUE(shown("label_to_sms_"));
    QWidget* logo = page->findChild<QWidget*>("label_logo_");
    QTest::mouseDClick(logo->parentWidget(), Qt::LeftButton, {}, logo->geometry().center());
    EXPECT_TRUE(find<EnvListView>());
}

TEST_F(Pages, AnSmsSignInNeedsTheRightDragAndTheRightCode) {
    QWidget* window = openLoginWindow();
    const QWidget* next = find("pushButton_next_");
    fill("lineEdit_phone_", "12345");
    click("pushButton_next_");
    EXPECT_TRUE(showsText("请输入正确的手机号"));
    test::saveSnapshot(*window, "login-phone");

    fill("lineEdit_phone_", phone);
    click("pushButton_next_");
    dragSlider(-40);
    ASSERT_EVENTUALLY(platform.http().requests(SmsCodes::kNewPuzzle).size() == 2);
    EXPECT_THAT(platform.http().requests(SmsCodes::kSend), IsEmpty());
    dragSlider();

    const QPushButton* resend = find<QPushButton>("pushButton_resend_");
    EXPECT_FALSE(resend->isEnabled());
    ASSERT_EVENTUALLY(resend->text().startsWith("重新发送(5"));
    pasteCode("000000" == sentCode() ? "111111" : "000000");
    ASSERT_EVENTUALLY(showsText(SignIn::kWrongCode));
    test::saveSnapshot(*window, "login-code");

    EXPECT_FALSE(next->isEnabled());
    window->findChild<Countdown*>()->start(1);
    ASSERT_EVENTUALLY(next->isEnabled() && resend->isEnabled());

    pasteCode("您的验证码 " + sentCode().insert(3, '-') + "，5分钟内有效");
    ASSERT_EVENTUALLY(manager().isLoggedIn());
    EXPECT_EQ(manager().getUid(), kEmployee);
}

TEST_F(Pages, TheCodeCellsFollowTheKeys) {
    KVNSixDigitCodeInput input;
    QSignalSpy completions(&input, &KVNSixDigitCodeInput::textCompleted);
    input.show();
    input.focusFirstCell();
    const auto press = [&](std::initializer_list<Qt::Key> keys) {
        for (const Qt::Key key : keys)
            QTest::keyClick(input.focusWidget(), key);
        return input.code();
    };
    EXPECT_EQ(press({Qt::Key_Backspace, Qt::Key_Left, Qt::Key_1, Qt::Key_2, Qt::Key_9, Qt::Key_Backspace}), "12");
    EXPECT_EQ(press({Qt::Key_3, Qt::Key_Right, Qt::Key_5, Qt::Key_6}), "12356");
    EXPECT_TRUE(completions.isEmpty());
    EXPECT_EQ(press({Qt::Key_Left, Qt::Key_Left, Qt::Key_4}), "123456");
    EXPECT_EQ(completions.size(), 1);
}

TEST_F(Pages, AForgottenPasswordIsResetAndTheNewOneSignsIn) {
    QWidget* window = openPasswordPage();
    click("label_forget_pwd_");
    fill("lineEdit_phone_", phone);
    test::saveSnapshot(*window, "login-forget-phone");
    const QWidget* next = find("pushButton_next_");
    click("pushButton_next_");
    dragSlider();

    fill("lineEdit_new_pwd_", "short");
    EXPECT_TRUE(next->isEnabled());
    const QString code = sentCode();
    pasteCode(code);
    test::saveSnapshot(*window, "login-forget-reset");
    click("pushButton_confirm_");
    ASSERT_EVENTUALLY(showsText("密码至少8位") && find("pushButton_confirm_")->isEnabled());
    fill("lineEdit_new_pwd_", kNewPassword);
    click("pushButton_confirm_");

    submitPassword(phone, kNewPassword);
    ASSERT_EVENTUALLY(manager().isLoggedIn());
    EXPECT_FALSE(test::logText().contains(kNewPassword));
    EXPECT_FALSE(test::logText().contains('"' + code.toUtf8() + '"'));
}

TEST_F(Pages, AKnownPasswordIsChanged) {
    ASSERT_TRUE(signIn(kEmployee).succeed);
    const QPointer dialog(new KVNChangePwdDialog);
    dialog->show();
    fill("lineEdit_new_pwd_", kNewPassword);
    const struct {
        const char* old;
        const char* repeated;
        const char* tip;
    } tries[] = {{kPassword, "typo", "两次密码输入不一致"},
                 {"wrong", kNewPassword, SignIn::kWrongPassword},
                 {kPassword, kNewPassword, "密码修改成功"}};
    for (const auto& attempt : tries) {
        fill("lineEdit_origin_pwd_", attempt.old);
        fill("lineEdit_reinput_pwd_", attempt.repeated);
        click("ok_btn");
        ASSERT_EVENTUALLY(showsText(attempt.tip));
    }
    test::saveSnapshot(*dialog, "login-change-dialog");
    EXPECT_TRUE(signIn(kEmployee, kNewPassword).succeed);
    EXPECT_FALSE(test::logText().contains(kNewPassword) || test::logText().contains(kPassword));
    ASSERT_EVENTUALLY(!dialog);
}

TEST_F(Pages, ThePasswordDialogsHaveTheirOwnCardsAndABackRowThatCloses) {
    // Points on the diagonal of the card's top left corner: the first outside its round edge, the second inside.
    const struct {
        QPointer<QDialog> dialog;
        const char* objectName;
        const char* backText;
        QMargins formMargins;
        bool hint;
        int outsideCorner;
        int insideCorner;
    } dialogs[] = {{new KVNChangePwdDialog, "KVNChangePwdDialog", "设置", {32, 10, 32, 0}, true, 4, 6},
                   {new KVNForgetPwdDialog, "KVNForgetPwdDialog", "返回", {32, 10, 32, 32}, false, 2, 4}};
    for (const auto& [dialog, objectName, backText, formMargins, hint, outsideCorner, insideCorner] : dialogs) {
        EXPECT_EQ(dialog->objectName(), objectName);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        const auto child = [&](const char* name) { return dialog->findChild<QWidget*>(name); };
        for (const char* name : {"widget", "widget_title", "widget_back_", "label_back_icon_", "widget_form"})
            ASSERT_TRUE(child(name)) << name;
        EXPECT_EQ(dialog->findChild<QLabel*>("label_back_text_")->text(), backText);
        EXPECT_EQ(child("widget_form")->layout()->contentsMargins(), formMargins);
        EXPECT_EQ(child("label_hint_") != nullptr, hint);

        const QImage picture = dialog->grab().toImage();
        const auto cardAt = [&](int offset) { return picture.pixel(child("widget")->mapTo(dialog, {offset, offset})); };
        EXPECT_NE(cardAt(outsideCorner), 0xFFFFFFFF);
        EXPECT_EQ(cardAt(insideCorner), 0xFFFFFFFF);

        // The sheet's text colour would also be the placeholder's, which stays grey.
        auto* const field = dialog->findChild<QLineEdit*>("lineEdit_new_pwd_");
        const auto drawn = [&](QRgb color) { return test::countNear(field->grab().toImage(), color); };
        EXPECT_GT(drawn(0xFF959BA3), 0);
        EXPECT_EQ(drawn(0xFF262A30), 0);
        test::saveSnapshot(*dialog, QString("login-%1-empty").arg(objectName));
        field->setText(kNewPassword);
        EXPECT_GT(drawn(0xFF262A30), 0);

        QTest::mouseClick(child("label_back_text_"), Qt::LeftButton);
        EXPECT_EVENTUALLY(!dialog);
    }
}

TEST_F(Pages, TheResetDialogKeepsTheGivenNumberAndClosesWhenDone) {
    QTimer::singleShot(0, [this] {
        EXPECT_FALSE(find("lineEdit_phone_")->isEnabled());
        EXPECT_TRUE(find<QLineEdit>("lineEdit_phone_")->isReadOnly());
        click("getCodeButton");
        dragSlider();
        EXPECT_TRUE(test::waitFor([] { return showsText("验证码发送成功！"); }));
        fill("lineEdit_sms_", sentCode());
        fill("lineEdit_new_pwd_", kNewPassword);
        fill("lineEdit_re_pwd_", kNewPassword);
        test::saveSnapshot(*find<KVNForgetPwdDialog>(), "login-reset-dialog");
        click("pushButton_submit_");
    });
    KVNForgetPwdDialog::showModal(nullptr, phone, true);
    EXPECT_TRUE(signIn(kEmployee, kNewPassword).succeed);
}

} // namespace
