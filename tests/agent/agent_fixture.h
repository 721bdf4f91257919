#pragma once

#include "agent/node_client_thread.h"
#include "agent/node_package.h"
#include "agent/node_server_mgr.h"
#include "base/qt_json.h"
#include "base/shell_actions.h"
#include "base/strings.h"
#include "base/web_events.h"
#include "tests/support/agent.h"
#include "tests/support/platform/platform.h"
#include "tests/support/test.h"
#include "widgets/system_toast_window.h"

#include <QApplication>
#include <QLabel>

inline constexpr char kStarted[] = R"({"code":200,"method":"start_node","msg":""})";
inline constexpr char kExited[] = R"({"code":200,"method":"exit_node","msg":""})";
inline constexpr char kAgentStopped[] = R"({"data":{},"event":"agent_stopped"})";

/// The supervisor with the sandbox's agent installed, and a record of what it tells the pages and the windows.
class AgentFixture : public testing::Test, private IZRJSDelegage, private ShellActions {
protected:
    AgentFixture() {
        test::installAgent();
        ZRJSProcessManager::instance()->setDelegate(this);
        ShellActions::install(this);
        KVNSystemToastWindow::setToastEnabled(true);
    }

    ~AgentFixture() override { supervisor.quitApp(); }

    static void post(const QString& event, const QString& data = {}) {
        KVNNodeClientThread::instance()->postMessage(agentMessage(event, data));
    }

    /// Has the agent send this very text, and waits until it has reached the pages.
    void agentSays(const QString& text) {
        post("sandbox_say", text);
        ASSERT_EVENTUALLY(messages.contains(text));
    }

    void startAgent() {
        supervisor.tryStartNodeServer();
        agentSays("hello " + QString::number(messages.size()));
    }

    static QStringList toastTexts() {
        QStringList texts;
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (!qobject_cast<const KVNSystemToastWindow*>(window) || !window->isVisible())
                continue;
            for (const QLabel* label : window->findChildren<QLabel*>())
                texts << label->text();
        }
        return texts;
    }

    test::Platform platform;
    KVNNodeServerMgr& supervisor = *KVNNodeServerMgr::instance();
    QStringList notices;
    QStringList messages;
    QStringList windowActions;

private:
    void onJSEventCall(const std::string& eventId, const std::string& data) override {
        if (eventId == "nodeserver.notify")
            notices << toQString(data);
        else if (eventId == "nodeserver.received.message")
            messages << toQString(data);
    }

    void HideMainView() override { windowActions << "hide"; }
    void onShowMainView() override { windowActions << "show"; }
    void openLinkInMainWindow(const QString& link) override { windowActions << link; }
};
