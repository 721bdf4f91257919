// KVNNodeServerMgr: what the agent's messages do, and the commands that come from mobile devices.

#include "agent/node_client_thread.h"
#include "agent/node_package.h"
#include "agent/node_server_mgr.h"
#include "base/log.h"
#include "base/qt_json.h"
#include "base/shell_actions.h"
#include "base/web_events.h"
#include "widgets/system_toast_window.h"

#include <QUuid>

namespace {

/// Longer messages let the ones already waiting go first.
constexpr int kMaxImmediateLength = 65536;
constexpr char kSessionLink[] = "/ai-agent-new/#/desktop/home-toc/universal?sessionid=%1";

QString bareUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void announceCronTask(const QJsonObject& data) {
    const QString sid = data["sessionId"].toString();
    LOG_INFO("[node svr] received cron_task_completed event: sid: {}", sid);
    KVNSystemToastWindow::showToast(data["title"].toString(), data["subtitle"].toString(),
                                    QString(kSessionLink).arg(sid));
}

} // namespace

void KVNNodeServerMgr::slotReceivedNewMsg(const QString& message) {
    const QJsonObject object = parseObject(message.toUtf8());
    const QString event = object["event"].toString();
    const QJsonValue data = object["data"];

    if (event == "send_remote_n8n") {
        emit sigSendRemoteN8n(QJsonDocument(data.toObject()).toJson());
        return;
    }
    if (event == "hide_window")
        ShellActions::current().HideMainView();
    else if (event == "open_window")
        ShellActions::current().onShowMainView();
    else if (event == "dialogue_end")
        onDialogueEnd(data.toObject(), message);
    else if (event == "cron_task_complete")
        announceCronTask(embeddedObject(data));
    passToPages(event, message);
}

void KVNNodeServerMgr::slotClientDisconnected() {
    LOG_INFO("slotClientDisconnected fired....");
    sendToWeb(R"({"data":{},"event":"agent_stopped"})");
}

void KVNNodeServerMgr::passToPages(const QString& event, const QString& message) {
    if (message.size() > kMaxImmediateLength) {
        LOG_INFO("[node svr] defer nodeserver.received.message to JS, event: {}, bytes: {}", event, message.size());
        QTimer::singleShot(0, this, [this, message] { sendToWeb(message.toStdString()); });
    } else {
        LOG_INFO("[node svr] send nodeserver.received.message to JS, msg: {}", message);
        sendToWeb(message.toStdString());
    }
}

void KVNNodeServerMgr::sendToWeb(const std::string& message) {
    ZRJSProcessManager::instance()->raise("nodeserver.received.message", message);
}

void KVNNodeServerMgr::executeMobileCommand(const QJsonObject& data) {
    // The platform spells this key differently from the agent.
    addMobileSession(data["session_id"].toString());
    KVNNodeClientThread::instance()->postMessage(agentMessage("execute_command", compactJson(data)));
}

void KVNNodeServerMgr::addMobileSession(const QString& sid) {
    LOG_INFO("[node svr] add mobile session id to map: sid: {}", sid);
    mobileSessions_.insert(sid);
}

void KVNNodeServerMgr::onDialogueEnd(const QJsonObject& data, const QString& message) {
    LOG_DEBUG("[node svr] event: dialogue_end, data: {}", QJsonDocument(data).toJson(QJsonDocument::Compact));
    const QString sid = data["sessionId"].toString();
    if (mobileSessions_.contains(sid))
        replyToPushServer(message);
    else
        LOG_INFO("[node svr] not found session id in map: sid: {}", sid);
}

void KVNNodeServerMgr::replyToPushServer(const QString& body) {
    LOG_INFO("[node svr] send data to ws server....length: {}", body.size());
    const QJsonObject context{
        {"id", bareUuid()}, {"msg_key", "pc_agent_response:" + bareUuid()}, {"topic", "ai-push-msg"}};
    const QJsonObject header{{"device", "mobile"}, {"status", 0}, {"type", "notify"}};
    emit sigSendWssData(compactJson({{"body", body}, {"context", context}, {"header", header}}));
}
