#pragma once

#include "os/tied_process.h"

/// One run of the agent service, with its output turned into signals. It dies with this program.
///
/// The signals come from the event loop and not from within QProcess, so a receiver may end the process.
class AgentProcess : public QObject {
    Q_OBJECT

public:
    AgentProcess(int port, QObject* parent);
    ~AgentProcess() override;

    void start(const QString& program, const QStringList& arguments);
    /// Kills the process and waits a moment for it. An outstanding `sigFinished` comes before this returns.
    void kill();

signals:
    void sigStarted();
    void sigFailedToStart();
    void sigListening();
    void sigServerError();
    void sigFinished();

private:
    /// Finds a text in a stream that arrives in pieces.
    class Marker {
    public:
        explicit Marker(QByteArray text) : text_(std::move(text)) {}
        bool endsIn(const QByteArray& piece);

    private:
        const QByteArray text_;
        QByteArray tail_;
    };

    void readOutput();
    void readErrors();
    void onError(QProcess::ProcessError error);
    void reportExit();

    const int port_;
    Marker listening_;
    Marker serverError_;
    bool exitOutstanding_ = false;
    os::TiedProcess process_;
};
