#pragma once

#include "base/singleton.h"

#include <QLocalServer>

/// Keeps the program to one main process for each user: a later start wakes the first one and ends.
class SingleApp : public QObject, public KVNS::Singleton<SingleApp> {
    Q_OBJECT

public:
    static constexpr char kServerName[] = "korvane-tessaline";

    enum class Claim { First, AlreadyRunning, Failed };

    SingleApp();

    /// Wakes the running instance or else becomes it, under a lock, so that two starts at once cannot both win.
    [[nodiscard]] Claim claim();
    /// True when another instance runs; it has been woken then.
    [[nodiscard]] bool notifyRunningInstance();
    [[nodiscard]] bool listen();
    QString errorString() const { return server_.errorString(); }
    /// Frees the name for a new process.
    void close() { server_.close(); }

signals:
    void newInstanceCreated();

private:
    void onNewConnection();

    QLocalServer server_;
};
