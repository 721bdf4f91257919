#include "tests/app/login/login_fixture.h"

#include "store/settings/config_biz.h"
#include "tests/support/bridge/browser.h"
#include "widgets/theme.h"
#include "widgets/ui_helper.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QThreadPool>

using test::require;

LoginTest::LoginTest() {
    platform.configureClient(KVNGlobalConfig::appDirPath());
    test::startPlatformServices();
    CGlobalConfigBiz::instance()->open();
    QApplication::setQuitOnLastWindowClosed(false);
    ui::applyApplicationFont();
    KVNUIHelper::instance()->loadIconFont();
    test::startBrowser();

    manager().setMainWindowFactory([this] { return new RecordingWindow(windowCalls); });
    QObject::connect(&manager(), &LoginManager::sigLoginResult, &receiver_,
                     [this](bool succeed, const QString& id, int code, const QString& message) {
                         EXPECT_FALSE(results_.contains(id)) << "a second result";
                         results_.insert({id, {succeed, code, message}});
                     });
}

LoginTest::~LoginTest() {
    waitForWorkers();
}

QString LoginTest::mobileOf(const std::string& uid) {
    return QString::fromStdString(platform.world()->accounts.at(uid).mobile);
}

QString LoginTest::beginSignIn(const std::string& uid, const QString& password) {
    QString id = KVNGlobalConfig::newUuid();
    manager().passwordLogin(id, mobileOf(uid), password, {});
    return id;
}

LoginTest::Result LoginTest::resultOf(const QString& requestId) {
    require([&] { return results_.contains(requestId); }, "the sign-in");
    return results_.find(requestId)->second;
}

LoginTest::Result LoginTest::signIn(const std::string& uid, const QString& password) {
    Result result = resultOf(beginSignIn(uid, password));
    waitForWorkers();
    return result;
}

void LoginTest::waitForWorkers() {
    EXPECT_TRUE(test::waitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }));
}

QWidget* LoginTest::openLoginWindow() {
    KVNGlobalConfig::instance()->removeSetting("supportsmsm");
    manager().showLoginWindow(false);
    QWidget* window = manager().currentWindow();
    require([&] { return !setting("supportsmsm").isEmpty() && window->isActiveWindow(); }, "the login window");
    return window;
}

bool LoginTest::showsText(const QString& text) {
    return std::ranges::any_of(QApplication::allWidgets(), [&](const QWidget* widget) {
        const auto* label = qobject_cast<const QLabel*>(widget);
        return label && label->isVisible() && label->text() == text;
    });
}

void LoginTest::fill(const QString& name, const QString& text) {
    find<QLineEdit>(name)->setText(text);
}

void LoginTest::click(const QString& name) {
    QTest::mouseClick(find(name), Qt::LeftButton);
}

void LoginTest::dragSlider(int miss) {
    constexpr int kHandleWidth = 40;
    const QSlider* slider = find<QSlider>();
    require([&] { return slider->isActiveWindow() && slider->value() == 0; }, "the puzzle");
    const int value = platform.smsCodes().latestGap() / 2 + miss;
    const QPoint handle = slider->mapToGlobal({kHandleWidth / 2, slider->height() / 2});
    const int distance = value * (slider->width() - kHandleWidth) / slider->maximum();
    test::xdotool(QString("mousemove %1 %2 mousedown 1 mousemove %3 %2")
                      .arg(handle.x())
                      .arg(handle.y())
                      .arg(handle.x() + distance)
                      .split(' '));
    require([&] { return std::abs(slider->value() - value) <= 2; }, "the drag");
    test::saveSnapshot(*slider->window(), "login-slider");
    test::xdotool({"mouseup", "1"});
}
