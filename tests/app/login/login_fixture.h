#pragma once

#include "app/login/login_manager.h"
#include "app/login/main_window_base.h"
#include "base/global_config.h"
#include "sandbox/server/sandbox.h"
#include "sandbox/server/world/generator.h"
#include "tests/support/app_file.h"
#include "tests/support/desktop.h"
#include "tests/support/test.h"

#include <QApplication>
#include <QPushButton>
#include <nlohmann/json.hpp>

/// Notes what the login manager asks of the main window.
class RecordingWindow : public MainWindowBase {
public:
    explicit RecordingWindow(QStringList& calls) : calls_(calls) {}

    void setSplashTip(const QString& tip, bool) override { calls_ << tip; }
    void initAfterLogin() override { calls_ << "init"; }
    void closeAndQuit() override { calls_ << "close"; }
    bool isActiveApp() const override { return false; }
    void loadPageUrl(const QString& url) override { calls_ << url; }
    void fireWalletAction(const QString& type) override { calls_ << type; }
    void switchTabToIndex(const QString& param) override { calls_ << param; }

private:
    QStringList& calls_;
};

/// The real login manager and login window before a sandbox.
class LoginTest : public testing::Test {
protected:
    struct Result {
        bool succeed = false;
        int code = 0;
        QString message;
    };

    LoginTest();
    ~LoginTest() override;

    static LoginManager& manager() { return *LoginManager::instance(); }
    static QString setting(const QString& key) { return KVNGlobalConfig::instance()->getSetting(key); }
    QString mobileOf(const std::string& uid);
    nlohmann::json lastBody(const char* path) { return platform.http().requests(path).back().json(); }

    // Without the window.
    QString beginSignIn(const std::string& uid, const QString& password = sandbox::kPassword);
    Result resultOf(const QString& requestId);
    /// Returns when the hand-over is done too.
    Result signIn(const std::string& uid, const QString& password = sandbox::kPassword);
    static void waitForWorkers();

    /// Shows the login window, and waits until it has the platform's configuration.
    QWidget* openLoginWindow();

    /// The visible widget of that name and type, in any window; null when there is none.
    template <class Widget = QWidget>
    static Widget* shown(const QString& name = {}) {
        for (QWidget* candidate : QApplication::allWidgets()) {
            auto* widget = qobject_cast<Widget*>(candidate);
            if (widget && widget->isVisible() && (name.isEmpty() || widget->objectName() == name))
                return widget;
        }
        return nullptr;
    }
    /// Waits for it, and throws when it does not come.
    template <class Widget = QWidget>
    static Widget* find(const QString& name = {}) {
        if (!test::waitFor([&] { return shown<Widget>(name); }))
            throw std::runtime_error(Widget::staticMetaObject.className() + (" " + name.toStdString()) +
                                     " is not shown");
        return shown<Widget>(name);
    }
    static bool showsText(const QString& text);
    static void fill(const QString& name, const QString& text);
    static void click(const QString& name);
    /// With the real pointer, to the puzzle's gap or so many pixels beside it.
    void dragSlider(int miss = 0);

    sandbox::Sandbox platform;
    QStringList windowCalls;

private:
    std::multimap<QString, Result> results_;
    QObject receiver_;
};
