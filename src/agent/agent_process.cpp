#include "agent/agent_process.h"

#include "agent/agent_environment.h"
#include "base/log.h"

namespace {

constexpr char kListeningText[] = "TCP服务器启动成功，监听";
constexpr char kServerErrorText[] = "服务器错误";
constexpr int kKillWaitMs = 3000;

} // namespace

bool AgentProcess::Marker::endsIn(const QByteArray& piece) {
    const QByteArray window = tail_ + piece;
    tail_ = window.right(text_.size() - 1);
    return window.contains(text_);
}

AgentProcess::AgentProcess(int port, QObject* parent)
    : QObject(parent), port_(port), listening_(kListeningText), serverError_(kServerErrorText) {
    constexpr auto kQueued = Qt::QueuedConnection;
    connect(&process_, &QProcess::started, this, &AgentProcess::sigStarted, kQueued);
    connect(&process_, &QProcess::errorOccurred, this, &AgentProcess::onError, kQueued);
    connect(&process_, &QProcess::readyReadStandardOutput, this, &AgentProcess::readOutput, kQueued);
    connect(&process_, &QProcess::readyReadStandardError, this, &AgentProcess::readErrors, kQueued);
    connect(&process_, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, &AgentProcess::reportExit,
            kQueued);
}

AgentProcess::~AgentProcess() {
    process_.disconnect(this);
}

void AgentProcess::start(const QString& program, const QStringList& arguments) {
    LOG_INFO("[node svr] start node: exe is: {}", program);
    LOG_INFO("[node svr] start node: param is: {}", arguments.join(' '));
    exitOutstanding_ = true;
    setupProcessEnvironment(process_);
    process_.start(program, arguments);
}

void AgentProcess::kill() {
    process_.kill();
    process_.waitForFinished(kKillWaitMs);
    reportExit();
}

void AgentProcess::readOutput() {
    if (!listening_.endsIn(process_.readAllStandardOutput()))
        return;
    LOG_INFO("[node svr] node服务已成功启动, 端口是:{} , 等待连接", port_);
    emit sigListening();
}

void AgentProcess::readErrors() {
    const QByteArray text = process_.readAllStandardError();
    if (serverError_.endsIn(text)) {
        LOG_INFO("[node svr] node 启动失败port({}): 标准错误输出:{}", port_, text);
        emit sigServerError();
    } else if (!text.isEmpty()) {
        LOG_INFO("[node svr] node进程错误信息: error info:{}", text);
    }
}

void AgentProcess::onError(QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart)
        return;
    LOG_ERROR("[node svr] the process could not be started: {}", process_.errorString());
    exitOutstanding_ = false;
    emit sigFailedToStart();
}

void AgentProcess::reportExit() {
    if (!std::exchange(exitOutstanding_, false))
        return;
    LOG_ERROR("[node svr] node服务已结束, 启动端口: {}, 返回值: {}", port_, process_.exitCode());
    emit sigFinished();
}
