#pragma once

#include "base/global_config.h"
#include "tests/support/agent.h"
#include "tests/support/desktop.h"
#include "tests/support/platform/platform.h"
#include "tests/support/test.h"
#include "updates/update_presenter.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

/// A signed-in client whose main window is a bare one with the presenter.
class UpdatesFixture : public testing::Test {
protected:
    UpdatesFixture() {
        test::installAgent();
        platform.signIn();
        ui::applyApplicationFont();
        window.setGeometry(200, 100, 1000, 700);
        window.show();
    }

    /// The one window of that class which is showing, or null.
    template <class Window>
    static Window* shown() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<Window*>(widget); found && found->isVisible())
                return found;
        }
        return nullptr;
    }

    static QPushButton* button(const QWidget* prompt, const char* name) {
        return prompt->findChild<QPushButton*>(name);
    }
    static void click(const QWidget* prompt, const char* name) {
        QTest::mouseClick(button(prompt, name), Qt::LeftButton);
    }

    static QString text(const QWidget* prompt, const char* name) {
        return prompt ? prompt->findChild<QLabel*>(name)->text() : QString();
    }

    /// Plain HTTP that reaches the sandbox, under an address that is no loopback one.
    QString unsafeUrl(const char* path) {
        return QString::fromStdString(platform.http().url(path)).replace("127.0.0.1", "0.0.0.0");
    }

    test::Platform platform;
    sandbox::Releases& releases = platform.releases();
    KVNGlobalConfig& config = *KVNGlobalConfig::instance();
    QWidget window;
    UpdatePresenter& presenter = *new UpdatePresenter(&window);
};
